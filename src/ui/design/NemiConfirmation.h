#pragma once

#include <QDialog>
#include <QString>

#include <functional>

namespace nemi {

class DesignContext;
class NemiPillButton;
class NemiText;

// The question asked before something that cannot be taken back (signing
// out, deleting a cat): a sheet over the window it is asked in, window-modal
// and without the window manager's frame, so that its title is its own. On
// the design's raised paper edged with the hairline: the question whole as
// its title, a line on what follows (when there is one), and two pills, the one that acts in the
// destructive role and, after it, the one that keeps things as they are,
// which has the keyboard as it opens. Return presses the pill with the
// keyboard (the keeping one unless Tab moved it), Escape keeps. As wide as
// its title and pills ask, within bounds, a title wider than that wrapping
// whole, and as tall as its texts then need. Texts are shown as they stand.
class NemiConfirmation final : public QDialog {
    Q_OBJECT

public:
    struct Question {
        QString title;
        QString message;
        // The pill that acts, such as "Delete", and the one that keeps,
        // such as "Keep".
        QString act;
        QString keep;
    };

    // Its width's bounds, and the room around what it shows.
    static constexpr int narrowest = 360;
    static constexpr int widest = 520;
    static constexpr int padding = 24;

    NemiConfirmation(const DesignContext& design, const Question& question, QWidget* parent);

    // Opens one over the parent's window and returns at once. answered runs
    // once, with whether the person chose to act (every other way of closing
    // it keeps); the confirmation then deletes itself. A parent that goes
    // first takes it along, unanswered.
    static NemiConfirmation* ask(const DesignContext& design, const Question& question, QWidget& parent,
        std::function<void(bool acts)> answered);

    const Question& question() const { return question_; }
    NemiText& titleText() const { return *title_; }
    NemiText& messageText() const { return *message_; }
    NemiPillButton& actButton() const { return *act_; }
    NemiPillButton& keepButton() const { return *keep_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fitToText();

    const DesignContext& design_;
    Question question_;
    NemiText* title_;
    NemiText* message_;
    NemiPillButton* act_;
    NemiPillButton* keep_;
};

} // namespace nemi
