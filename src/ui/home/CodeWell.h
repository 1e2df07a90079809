#pragma once

#include "ui/chat/CodeWellView.h"

#include <functional>

class QScrollArea;

namespace nemi {

class DesignContext;
class NemiPillButton;
class NemiText;

// A code block of an answer on the Chats tab: a header with the language
// ("Code" without one) and a "Copy" button, then the code in the mono face,
// never wrapped, scrolled sideways when it is wider than the well; all in a
// sunken rounded well edged with the hairline. Copy gives the whole block,
// whichever of its sections the well shows.
class CodeWell final : public CodeWellView {
    Q_OBJECT

public:
    static constexpr int padding = 12;
    static constexpr int spacing = 4;
    static constexpr int codeBottom = 4;

    // copy: what the button does with the code.
    CodeWell(const DesignContext& design, std::function<void(const QString&)> copy, QWidget* parent = nullptr);

    ChatTextView* text() const override { return text_; }
    void setCode(const std::optional<QString>& language, const QString& body, const ChatTextView::Look& look) override;

    NemiText* label() const { return label_; }
    NemiPillButton* copyButton() const { return copy_; }
    QScrollArea* scroller() const { return scroller_; }
    int naturalWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void joinsChanged() override;

private:
    int headerHeight() const;
    // The room above the code (the header, but for a section under the
    // first) and below it.
    int above() const;
    int below() const;
    int scrollBarHeight(int width) const;
    void layOut();

    const DesignContext& design_;
    QString body_;
    NemiText* label_;
    NemiPillButton* copy_;
    QScrollArea* scroller_;
    ChatTextView* text_;
};

} // namespace nemi
