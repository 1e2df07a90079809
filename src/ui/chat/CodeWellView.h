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
//
// A long block is drawn in sections, a well each; to a person it is one
// block: the wells of one block join, with no edge, corner or room between
// them, only the first has a header, and its copy gives the whole block.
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

    // Whether a section of the same block is drawn above and below; says
    // whether that changed (and so the well's height).
    bool setJoins(bool above, bool below)
    {
        if (above == joinedAbove_ && below == joinedBelow_) {
            return false;
        }
        joinedAbove_ = above;
        joinedBelow_ = below;
        joinsChanged();
        update();
        return true;
    }
    bool joinedAbove() const { return joinedAbove_; }
    bool joinedBelow() const { return joinedBelow_; }

    // Where the whole block's code comes from, for a well that shows a
    // section of it.
    void setWholeCode(std::function<QString()> whole) { whole_ = std::move(whole); }
    // The block's code: all of it, or the section's own when the well is
    // all of its block.
    QString wholeCode(const QString& section) const { return whole_ ? whole_() : section; }

protected:
    // The well's outline: past a joined edge, so that neither its corners
    // nor its hairline are drawn there.
    QRectF outline(double corner) const
    {
        return QRectF(rect())
            .adjusted(0.5, joinedAbove_ ? -2 * corner : 0.5, -0.5, joinedBelow_ ? 2 * corner : -0.5);
    }
    virtual void joinsChanged() {}

private:
    bool joinedAbove_ = false;
    bool joinedBelow_ = false;
    std::function<QString()> whole_;
};

using CodeWellMaker = std::function<CodeWellView*(QWidget* parent)>;

} // namespace nemi
