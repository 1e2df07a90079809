#pragma once

#include "core/design/NemiToastMessage.h"
#include "platform/Timers.h"
#include "ui/design/NemiToastPanel.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

class QScreen;

namespace nemi {

class DesignContext;

// Shows notes that come while no window may be open (computer control
// switched on, an approval that timed out) in a floating panel of their own,
// centred at the bottom of the screen under the pointer. One toast at a
// time: a new one replaces the last at once. No queue, no holding on hover.
class NemiToastPresenter final : public QObject {
public:
    // pointer: where the pointer is, in global pixels; compositing: whether a
    // compositor draws the screen.
    NemiToastPresenter(const DesignContext& design, std::function<QPoint()> pointer, std::function<bool()> compositing,
        QObject* parent = nullptr);
    ~NemiToastPresenter() override;

    void show(const QString& text, const QString& systemImage, std::optional<NemiTone> tone,
        std::optional<QString> actionTitle, std::function<void()> action, int bottomInset);
    // Hides the panel when the id is absent or names the toast shown.
    void hide(std::optional<QUuid> id);

    NemiToastPanel* panel() const { return panel_; }
    const std::optional<NemiToastMessage>& message() const { return message_; }

    // The screen under the pointer, else the primary one; none without screens.
    static QScreen* screenUnder(QPoint pointer);

private:
    void cancelHide();
    // Kept until it is gone, so that this presenter's end takes it along.
    void letGo(NemiToastPanel* panel);

    const DesignContext& design_;
    std::function<QPoint()> pointer_;
    std::function<bool()> compositing_;
    QPointer<NemiToastPanel> panel_;
    // Panels let go that may still be fading out or waiting to be deleted.
    std::vector<QPointer<NemiToastPanel>> leaving_;
    std::optional<NemiToastMessage> message_;
    std::optional<Timers::Token> hideTimer_;
};

} // namespace nemi
