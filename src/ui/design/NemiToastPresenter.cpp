#include "ui/design/NemiToastPresenter.h"

#include "core/design/NemiToastPlacement.h"
#include "platform/AccessibilitySettings.h"
#include "platform/linux/X11EveryWorkspace.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiToastPanel.h"

#include <QGuiApplication>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QScreen>

#include <chrono>
#include <cmath>
#include <vector>

namespace nemi {

namespace {

constexpr int entranceRise = 10;

int milliseconds(double seconds)
{
    return static_cast<int>(std::lround(seconds * 1000));
}

} // namespace

NemiToastPresenter::NemiToastPresenter(
    const DesignContext& design, std::function<QPoint()> pointer, std::function<bool()> compositing, QObject* parent)
    : QObject(parent)
    , design_(design)
    , pointer_(std::move(pointer))
    , compositing_(std::move(compositing))
{
}

NemiToastPresenter::~NemiToastPresenter()
{
    cancelHide();
    delete panel_;
    // Panels still fading out paint with the design, which may go with this
    // presenter.
    for (const QPointer<NemiToastPanel>& panel : leaving_) {
        delete panel;
    }
}

QScreen* NemiToastPresenter::screenUnder(QPoint pointer)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    std::vector<QRect> areas;
    std::optional<std::size_t> primary;
    for (QScreen* screen : screens) {
        if (screen == QGuiApplication::primaryScreen()) {
            primary = areas.size();
        }
        areas.push_back(screen->geometry());
    }
    const auto index = NemiToastPlacement::screenUnder(pointer, areas, primary);
    return index ? screens.at(static_cast<qsizetype>(*index)) : nullptr;
}

void NemiToastPresenter::cancelHide()
{
    if (hideTimer_) {
        design_.timers().cancel(*hideTimer_);
        hideTimer_.reset();
    }
}

void NemiToastPresenter::letGo(NemiToastPanel* panel)
{
    std::erase_if(leaving_, [](const QPointer<NemiToastPanel>& gone) { return gone.isNull(); });
    leaving_.emplace_back(panel);
}

void NemiToastPresenter::show(const QString& text, const QString& systemImage, std::optional<NemiTone> tone,
    std::optional<QString> actionTitle, std::function<void()> action, int bottomInset)
{
    NemiToastMessage message;
    message.text = text;
    message.systemImage = systemImage;
    message.tone = tone;
    message.actionTitle = std::move(actionTitle);
    message.action = std::move(action);

    cancelHide();
    if (panel_) {
        // A new toast replaces the last at once, without a fade.
        panel_->hide();
        panel_->deleteLater();
        letGo(panel_);
        panel_.clear();
    }
    message_.reset();
    QScreen* screen = screenUnder(pointer_ ? pointer_() : QPoint());
    if (!screen) {
        // No screen, no toast.
        return;
    }
    message_ = message;

    const QUuid id = message.id;
    auto* panel = new NemiToastPanel(design_, message, compositing_ && compositing_(), [this, id] {
        if (message_ && message_->id == id && message_->action) {
            // The action may show another toast; it runs on its own copy.
            auto run = message_->action;
            run();
        }
        hide(id);
    });
    panel_ = panel;
    const QPoint target = NemiToastPlacement::panelTopLeft(screen->availableGeometry(), panel->size(), bottomInset);

    const bool reduced = design_.accessibility().reducesMotion();
    const QPoint start = reduced ? target : target + QPoint(0, entranceRise);
    panel->setWindowOpacity(0);
    panel->move(start);
    // The toast speaks to whichever workspace the person is on.
    x11::keepOnEveryWorkspace(panel->winId());
    panel->show();
    panel->raise();
    auto* entrance = new QParallelAnimationGroup(panel);
    auto* fade = new QPropertyAnimation(panel, "windowOpacity", entrance);
    fade->setEndValue(1.0);
    auto* rise = new QPropertyAnimation(panel, "pos", entrance);
    rise->setStartValue(start);
    rise->setEndValue(target);
    for (QPropertyAnimation* part : {fade, rise}) {
        part->setDuration(milliseconds(reduced ? 0.15 : 0.25));
        part->setEasingCurve(QEasingCurve::InOutQuad);
    }
    entrance->start(QAbstractAnimation::DeleteWhenStopped);

    const double seconds = toastDisplaySeconds(message.actionTitle.has_value(), design_.accessibility().screenReaderRunning());
    hideTimer_ = design_.timers().schedule(std::chrono::milliseconds(milliseconds(seconds)), [this, id] {
        hideTimer_.reset();
        hide(id);
    });
}

void NemiToastPresenter::hide(std::optional<QUuid> id)
{
    if (!panel_) {
        return;
    }
    if (id && (!message_ || message_->id != *id)) {
        return;
    }
    cancelHide();
    NemiToastPanel* leaving = panel_;
    letGo(leaving);
    panel_.clear();
    message_.reset();
    // The leaving panel takes no more clicks while it fades.
    leaving->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* fade = new QPropertyAnimation(leaving, "windowOpacity", leaving);
    fade->setEndValue(0.0);
    fade->setDuration(milliseconds(0.15));
    connect(fade, &QPropertyAnimation::finished, leaving, [leaving] {
        leaving->hide();
        leaving->deleteLater();
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace nemi
