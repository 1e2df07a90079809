#pragma once

#include "core/design/NemiTone.h"

#include <QMargins>
#include <QWidget>

#include <functional>
#include <optional>

namespace nemi {

class DesignContext;
class NemiIconButton;
class NemiPillButton;
class NemiText;

// A notice in a pill on the raised paper: the tone's symbol, the text
// (which wraps), and at the trailing end an action button and a dismiss
// button when they are given. A screen reader enters it as a group of its
// text and buttons, named by the text, and hears it as an alert when its
// owner announces it. The widget keeps room around the pill for its shadow;
// pillRect() is the pill.
class StatusNoticePill final : public QWidget {
    Q_OBJECT

public:
    struct Content {
        NemiTone tone = NemiTone::info;
        QString text;
        // The action button shows only when both are given.
        std::optional<QString> actionTitle;
        std::function<void()> action;
        std::function<void()> dismiss;
    };

    StatusNoticePill(const DesignContext& design, Content content, QWidget* parent = nullptr);

    NemiTone tone() const { return content_.tone; }
    const QString& text() const { return content_.text; }
    void setText(const QString& text);
    // The symbol drawn for the tone.
    QString symbol() const;

    NemiPillButton* actionButton() const { return action_; }
    NemiIconButton* dismissButton() const { return dismiss_; }

    // Tells a screen reader of the notice as an alert, as it reads now.
    void announce();

    QRectF pillRect() const;
    QMargins room() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The width the buttons and the fixed parts take beside the text.
    double fixedWidth() const;
    double pillHeightFor(double textWidth) const;
    void layOut();

    const DesignContext& design_;
    Content content_;
    NemiText* text_;
    NemiPillButton* action_ = nullptr;
    NemiIconButton* dismiss_ = nullptr;
};

} // namespace nemi
