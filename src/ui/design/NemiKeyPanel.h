#pragma once

#include <QPointer>
#include <QWidget>

class QWindow;

namespace nemi {

// The window of a floating panel that takes the keyboard (the chat bar, the
// approval card): borderless and outside the window manager's care, so it is
// never framed, listed or focused by the manager; the program stacks it
// above other windows (X11TopStacking) and gives it the keyboard itself. A
// click anywhere on it gives it the keyboard, as a click on a window does
// under a window manager, with the click's own server time (a later one
// than any other program's focus change it answers).
class NemiKeyPanel : public QWidget {
    Q_OBJECT

public:
    explicit NemiKeyPanel(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Gives the keyboard back to the window of this program that held it
    // when a click gave it to this panel, if it is still shown and the
    // keyboard went nowhere else since.
    void handBackKeyboard();

private:
    // Watches the presses on the panel's own window once it has one.
    bool watching_ = false;
    QPointer<QWindow> before_;
};

} // namespace nemi
