#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace nemi {

class DesignContext;
class NemiConfirmation;

// The Create tab's question before a job is given up: the design's sheet
// with the destructive choice and "Keep going", which has the keyboard as it
// opens and is what Return and Escape choose, so nothing is lost by a stray
// key.
namespace CreateConfirmation {

struct Content {
    QString title;
    // None for a question whole in its title.
    QString message;
    // The destructive pill's title, such as "Start over".
    QString confirmTitle;
};

// Opens the sheet over the parent's window and returns at once; onConfirm
// runs only when the destructive pill is chosen. The sheet deletes itself
// once answered.
NemiConfirmation* ask(const DesignContext& design, QWidget& parent, const Content& content,
    std::function<void()> onConfirm);

} // namespace CreateConfirmation
} // namespace nemi
