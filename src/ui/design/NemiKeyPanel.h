#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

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

    // Gives the keyboard back to the window that held it when a click gave
    // it to this panel, if the keyboard went nowhere else since: a window of
    // this program while it is still shown, or another program's (the app
    // computer use was working in), which would otherwise be left with no
    // window holding the keyboard once the panel goes.
    void handBackKeyboard();

private:
    // Watches the presses on the panel's own window once it has one.
    bool watching_ = false;
    QPointer<QWindow> before_;
    // Another program's window (X's), when none of this program's had it.
    std::optional<unsigned long> otherBefore_;
};

} // namespace nemi
