#include "ui/home/HomeWindowController.h"

#include "core/app/HomeWindowFrame.h"
#include "core/design/NemiRGBA.h"
#include "model/AppModel.h"
#include "overlay/PanelFrames.h"
#include "platform/SettingsStore.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiColors.h"
#include "ui/home/HomeMainMenu.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace nemi {

const QString HomeWindowController::frameKey = QStringLiteral("Nemi.HomeWindow");

HomeWindow::HomeWindow(const DesignContext& design) : design_(design)
{
    setWindowTitle(QStringLiteral("Nemi"));
    markWorkWindow(*this);
    setAttribute(Qt::WA_DeleteOnClose);
    // The desktop cat and the tray stay when the window goes.
    setAttribute(Qt::WA_QuitOnClose, false);
    // The menu bar is inside the window here, not above it: the window as a
    // whole keeps the minimum, not the view under the bar.
    setMinimumSize(HomeWindowFrame::minimumContentSize);
    design.repaintOnSchemeChange(*this);
}

QColor HomeWindow::ground(ColorScheme scheme)
{
    return toQColor(NemiRGBA::hexOrMagenta(scheme == ColorScheme::dark ? u"#0F1B38" : u"#F3F8FF"));
}

void HomeWindow::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), ground(design_.scheme()));
}

void HomeWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    Q_EMIT frameChanged();
}

void HomeWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Q_EMIT frameChanged();
}

void HomeWindow::closeEvent(QCloseEvent* event)
{
    Q_EMIT frameChanged();
    QWidget::closeEvent(event);
}

HomeWindowController::HomeWindowController(Parts parts, QObject* parent)
    : QObject(parent)
    , p_(std::move(parts))
    , menu_(new HomeMainMenu(
          HomeMainMenu::Parts{
              .model = p_.model,
              .showWindow = [this] { show(std::nullopt, std::nullopt); },
              .quit =
                  [this] {
                      if (p_.quit) {
                          p_.quit();
                      }
                  },
          },
          this))
{
}

HomeWindowController::~HomeWindowController()
{
    delete window_;
}

void HomeWindowController::show(std::optional<HomeTab> tab, const std::optional<QString>& conversation)
{
    // Before the window is made, so a new one shows them from its first frame.
    if (tab) {
        p_.model.setTab(*tab);
    }
    if (conversation) {
        p_.model.openChats(conversation);
    }
    HomeWindow* window = window_ ? window_.data() : makeWindow();
    menu_->build(*window);
    guardSize(*window);
    window->setWindowState(window->windowState() & ~(Qt::WindowFullScreen | Qt::WindowMinimized));
    window->show();
    window->raise();
    window->activateWindow();
}

void HomeWindowController::showSignIn()
{
    show(std::nullopt, std::nullopt);
    if (!p_.model.showsOnboarding()) {
        p_.model.setShowsSignIn(true);
    }
}

HomeWindow* HomeWindowController::makeWindow()
{
    auto* window = new HomeWindow(p_.design);
    window->setCentralWidget(p_.makeView(*window));
    window->resize(HomeWindowFrame::contentSize);
    const QVariant kept = p_.settings.value(frameKey);
    if (!kept.isValid() || !window->restoreGeometry(kept.toByteArray())) {
        if (const QScreen* primary = QGuiApplication::primaryScreen()) {
            QRect centred(QPoint(), HomeWindowFrame::contentSize);
            centred.moveCenter(primary->availableGeometry().center());
            window->move(centred.topLeft());
        }
    }
    // Only now: making it moved and resized it too.
    connect(window, &HomeWindow::frameChanged, this, &HomeWindowController::keepFrame);
    window_ = window;
    return window;
}

void HomeWindowController::guardSize(HomeWindow& window) const
{
    const QRect frame = window.frameGeometry();
    const QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    if (!screen) {
        return;
    }
    const QRect content = window.geometry();
    const QMargins decorations(content.left() - frame.left(), content.top() - frame.top(), frame.right() - content.right(),
        frame.bottom() - content.bottom());
    if (const auto guarded = HomeWindowFrame::guarded(frame, screen->availableGeometry(), decorations)) {
        window.setGeometry(guarded->marginsRemoved(decorations));
    }
}

void HomeWindowController::keepFrame()
{
    if (window_) {
        p_.settings.setValue(frameKey, window_->saveGeometry());
    }
}

} // namespace nemi
