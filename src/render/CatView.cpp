#include "render/CatView.h"

#include "render/CatLayerStack.h"

#include <QPainter>

namespace nemi {

CatView::CatView(const CatLayerStack& stack, QWidget* parent)
    : QWidget(parent)
    , m_stack(stack)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
}

void CatView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_stack.paint(painter, height());
}

} // namespace nemi
