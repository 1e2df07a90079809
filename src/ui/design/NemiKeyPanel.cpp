#include "ui/design/NemiKeyPanel.h"

namespace nemi {

NemiKeyPanel::NemiKeyPanel(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint)
{
    setFocusPolicy(Qt::StrongFocus);
}

} // namespace nemi
