#pragma once

#include <QScrollArea>
#include <QString>

namespace nemi {

class DesignContext;

// The transcript's scroller: exactly as tall as its content up to a limit,
// scrolling beyond it. It starts at the bottom, and goes back there whenever
// its change token changes (a row added, the last row's text grown), even
// when the person had scrolled up. The content is a widget whose height
// follows its width.
class FittingScroll final : public QScrollArea {
    Q_OBJECT

public:
    FittingScroll(const DesignContext& design, QWidget* content, QWidget* parent = nullptr);

    void setMaxHeight(double height);
    double maxHeight() const { return maxHeight_; }
    // The content's height as laid out at this width.
    int contentHeightFor(int width) const;
    // What the scroller's own height is at this width: between 1 and the limit.
    int fittingHeight(int width) const;

    // A new token scrolls to the bottom; the first one does not need to.
    void setChangeToken(const QString& token);
    // Lays the content out at the current width; call after it changed.
    void refit();
    // The content grew on its own: laid out again and followed to the
    // bottom, as a new token would.
    void grown();

    bool atBottom() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    double maxHeight_ = 300;
    QString token_;
    bool pinned_ = true;
};

} // namespace nemi
