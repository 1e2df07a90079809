#pragma once

#include <QWidget>

namespace nemi {

// The chat bar's window: borderless and floating above the app's other
// windows, and able to take the keyboard when shown, without becoming the
// app's main window (it is a tool window of the app).
class NemiKeyPanel : public QWidget {
    Q_OBJECT

public:
    explicit NemiKeyPanel(QWidget* parent = nullptr);
};

} // namespace nemi
