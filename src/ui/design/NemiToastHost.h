#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace nemi {

class DesignContext;
class NemiToast;
class NemiToastCenter;

// Shows a toast centre's toast at the bottom of a window's content: bottomInset
// above its bottom edge, 24 from the sides at most; it rises in and drops out
// (fades only under reduced motion) and tells the centre of hover, focus and
// the action button.
class NemiToastHost final : public QObject {
public:
    NemiToastHost(const DesignContext& design, NemiToastCenter& center, QWidget& content, int bottomInset);

    void setBottomInset(int inset);
    // The toast view on screen, if any.
    NemiToast* toast() const { return shown_; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void currentChanged();
    void place(NemiToast& toast) const;
    void enter(NemiToast& toast);
    void leave(NemiToast* toast);
    void transition(NemiToast& toast, double from, double to, std::function<void()> done);

    const DesignContext& design_;
    NemiToastCenter& center_;
    QWidget& content_;
    int bottomInset_;
    QPointer<NemiToast> shown_;
};

} // namespace nemi
