#pragma once

#include <QRectF>
#include <QWidget>

namespace nemi {

class AgentHUDModel;
class DesignContext;
class NemiPillButton;
class NemiText;

// The HUD's capsule: the phase's dot, the title on one line, the step
// counter, Resume while the user has the pointer, and Stop, on the elevated
// background edged with the hairline. The widget leaves room around the
// capsule for the buttons' shadows; capsuleRect() is the capsule itself.
// Sized to what it shows; it resizes itself when the model changes.
class AgentHUDView final : public QWidget {
    Q_OBJECT

public:
    // Room on every side of the capsule.
    static constexpr int margin = 12;

    AgentHUDView(const DesignContext& design, AgentHUDModel& model, QWidget* parent = nullptr);

    QRectF capsuleRect() const;
    NemiPillButton& stopButton() const { return *stop_; }
    NemiPillButton& resumeButton() const { return *resume_; }

    QSize sizeHint() const override;

Q_SIGNALS:
    // The size it wants changed.
    void refitted();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class Dot;
    class Counter;

    // Takes the model's state in and resizes to it.
    void follow();
    // Places the pieces along the capsule; its width.
    int arrange();

    const DesignContext& design_;
    AgentHUDModel& model_;
    Dot* dot_;
    NemiText* title_;
    Counter* counter_;
    NemiPillButton* resume_;
    NemiPillButton* stop_;
    QSize wanted_;
};

} // namespace nemi
