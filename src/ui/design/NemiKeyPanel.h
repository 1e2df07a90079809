#pragma once

#include <QWidget>

namespace nemi {

// The window of a floating panel that takes the keyboard (the chat bar, the
// approval card): borderless and outside the window manager's care, so it is
// never framed, listed or focused by the manager; the program stacks it
// above other windows (X11TopStacking) and gives it the keyboard itself.
class NemiKeyPanel : public QWidget {
    Q_OBJECT

public:
    explicit NemiKeyPanel(QWidget* parent = nullptr);
};

} // namespace nemi
