#include "app/menubar/MenuBarController.h"

#include "model/AppModel.h"
#include "model/ports/ChatBarPort.h"
#include "model/ports/DesktopCatPort.h"
#include "model/ports/HomeWindowPort.h"
#include "platform/AccessibilitySettings.h"
#include "platform/AppNotifications.h"
#include "platform/StatusItem.h"
#include "ui/design/Appearance.h"
#include "ui/design/DesignContext.h"

#include <QGuiApplication>

namespace nemi {

MenuBarController::MenuBarController(Neighbours neighbours)
    : n_(std::move(neighbours))
    , menu_(n_.design, n_.item.drawsMenuItself(), commands())
    , wiggle_(n_.design.timers(), n_.design.accessibility(), [this](double angle) { showGlyph(angle); })
{
    if (!n_.modifiers) {
        n_.modifiers = [] { return QGuiApplication::queryKeyboardModifiers(); };
    }
    n_.item.setMenu(menu_.menu());
    apply(status(n_.model));
    // Read after the change is made, on a later turn of the event loop.
    connect(&n_.model, &AppModel::changed, this, &MenuBarController::refresh, Qt::QueuedConnection);
    connect(&menu_.menu(), &QMenu::aboutToShow, this, &MenuBarController::prepareMenu);
    // The dot's colour follows the scheme, whatever the status.
    connect(&n_.design.appearance(), &Appearance::changed, this, [this] { showGlyph(angle_); });
}

MenuBarMenu::Commands MenuBarController::commands()
{
    MenuBarMenu::Commands c;
    c.askCat = [this] { n_.chat.show(std::nullopt); };
    c.openHome = [this] { n_.home.show(std::nullopt, std::nullopt); };
    c.openCats = [this] { n_.home.show(HomeTab::cats, std::nullopt); };
    c.openSettings = [this] { n_.home.show(HomeTab::settings, std::nullopt); };
    c.signIn = [this] { n_.home.showSignIn(); };
    // An open approval card takes the keyboard focus.
    c.reviewRequest = [this] { n_.notifications.post(AppNotifications::approvalFocusRequested); };
    c.togglePause = [this] { togglePause(); };
    c.stopEverything = [this] { n_.stop(); };
    c.flipFacing = [this] { flipFacing(); };
    c.quit = [this] { n_.quit(); };
    c.performTrick = [this](CatTrick trick) { n_.model.desktopCat().perform(trick); };
    c.playAnimation = [this](AnimationName name) { n_.model.desktopCat().showAnimation(name, debugAnimationSeconds); };
    return c;
}

MenuBarStatus MenuBarController::status(const AppModel& model)
{
    return {
        .signedIn = model.signedIn(),
        .email = model.email(),
        .paused = model.paused(),
        .busy = model.agentBusy(),
        .waitingApproval = model.agentState() == AnimationName::waitingApproval,
        .unreachable = model.serviceUnreachable(),
    };
}

void MenuBarController::refresh()
{
    const MenuBarStatus now = status(n_.model);
    if (shown_ && *shown_ == now) {
        return;
    }
    apply(now);
}

void MenuBarController::apply(const MenuBarStatus& s)
{
    shown_ = s;
    showGlyph(0);
    n_.item.setToolTip(s.toolTip());
    n_.item.setAccessibleLabel(s.accessibilityLabel());
    menu_.showStatus(s);
    wiggle_.setWiggling(s.wiggles());
}

void MenuBarController::showGlyph(double angle)
{
    angle_ = angle;
    const MenuBarStatus s = shown_.value_or(MenuBarStatus{});
    n_.item.setIcon(glyph_.icon({angle, s.paused, !s.signedIn, n_.design.scheme()}));
}

void MenuBarController::prepareMenu()
{
    refresh();
    DesktopCatPort& cat = n_.model.desktopCat();
    menu_.prepare(n_.modifiers().testFlag(Qt::AltModifier), cat.tricks(),
        [&cat](CatTrick trick) { return cat.canPerform(trick); });
}

void MenuBarController::togglePause()
{
    n_.model.setPaused(!n_.model.paused());
    refresh();
}

void MenuBarController::flipFacing()
{
    DesktopCatPort& cat = n_.model.desktopCat();
    cat.setFacing(opposite(cat.facing()));
}

} // namespace nemi
