#pragma once

#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

namespace nemi {

// The Create tab's question before a job is given up: a window-modal box
// with the destructive choice and "Keep going", which is both the default
// and what Escape chooses, so nothing is lost by a stray key.
namespace CreateConfirmation {

struct Content {
    QString title;
    QString message;
    // The destructive button's title, such as "Start over".
    QString confirmTitle;
};

// Opens the box over the parent's window and returns at once; onConfirm
// runs only when the destructive button is chosen. The box deletes itself
// once answered.
QMessageBox* ask(QWidget& parent, const Content& content, std::function<void()> onConfirm);

} // namespace CreateConfirmation
} // namespace nemi
