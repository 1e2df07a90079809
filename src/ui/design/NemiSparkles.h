#pragma once

#include "platform/Timers.h"

#include <QTimer>
#include <QWidget>

#include <optional>
#include <vector>

namespace nemi {

class DesignContext;

// A burst of seven coloured stars flying out from the middle of the view it
// lies over, replayed whenever its trigger changes; nothing under reduced
// motion. It takes no clicks and is not spoken.
class NemiSparkles final : public QWidget {
    Q_OBJECT

public:
    NemiSparkles(const DesignContext& design, QWidget* parent = nullptr);
    ~NemiSparkles() override;

    int trigger() const { return trigger_; }
    void setTrigger(int trigger);

    bool isRunning() const { return start_.has_value(); }

    // Lays a burst over the view, at its size.
    static NemiSparkles* over(const DesignContext& design, QWidget& view);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cleanUp();

    const DesignContext& design_;
    int trigger_ = 0;
    std::optional<double> start_;
    std::vector<Timers::Token> cleanups_;
    QTimer frames_;
};

} // namespace nemi
