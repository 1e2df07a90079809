#pragma once

#include <QRectF>
#include <QWidget>

#include <array>

namespace nemi {

class DesignContext;

// What the chat list shows while its first load runs: four still bars, long
// and short in turn. A screen reader reads it as one element, "Loading chats".
class SkeletonRows final : public QWidget {
    Q_OBJECT

public:
    static constexpr int barCount = 4;
    static constexpr double barHeight = 34;
    static constexpr double spacing = 8;
    static constexpr double inset = 8;
    // How much shorter the second and fourth bars are at the trailing end.
    static constexpr double shortBy = 28;

    explicit SkeletonRows(const DesignContext& design, QWidget* parent = nullptr);

    // The bars in a view this wide.
    static std::array<QRectF, barCount> bars(double width);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const DesignContext& design_;
};

} // namespace nemi
