#pragma once

#include "ui/chat/ChatTextView.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace nemi {

// The well a reply's code block sits in. The chat bar's wraps the code in a
// plain sunken well; a host may make its own (a header with the language and
// a copy button, the code scrolled sideways) for ReplyText to use.
class CodeWellView : public QWidget {
public:
    using QWidget::QWidget;

    // The view of the code's text, which the reply gives its caret and
    // selection rules like any other block.
    virtual ChatTextView* text() const = 0;
    // A new block, or the same block grown; lays the well out again.
    virtual void setCode(const std::optional<QString>& language, const QString& body, const ChatTextView::Look& look) = 0;
    // The code's width on one line each, with the well's own room.
    virtual int naturalWidth() const = 0;

    bool hasHeightForWidth() const override { return true; }
};

using CodeWellMaker = std::function<CodeWellView*(QWidget* parent)>;

} // namespace nemi
