#include "app/LiveApp.h"

#include "app/AppIcon.h"
#include "app/AppearanceBinding.h"
#include "overlay/PanelFrames.h"
#include "overlay/linux/X11WindowScan.h"
#include "platform/linux/X11Display.h"
#include "platform/linux/X11GlobalHotKeys.h"
#include "render/ClipRendererFactory.h"

#include <QApplication>
#include <QSystemTrayIcon>

#include <X11/Xlib.h>

#include <cstdio>

namespace nemi {

namespace {

QByteArray displayOf(const QByteArray& given)
{
    if (!given.isEmpty()) {
        return given;
    }
    Display* display = x11::display();
    return display ? QByteArray(DisplayString(display)) : QByteArray();
}

std::unique_ptr<GlobalHotKeys> hotKeysOn(const QByteArray& displayName)
{
    auto keys = X11GlobalHotKeys::open(displayOf(displayName));
    if (!keys) {
        std::fputs("Nemi's hot keys are off: the display has no keyboard extension.\n", stderr);
    }
    return keys;
}

} // namespace

const QString LiveApp::serviceURLKey = QStringLiteral("NemiAPIURL");

LiveApp::LiveApp() : LiveApp(Surroundings{}) {}

LiveApp::LiveApp(Surroundings surroundings)
    : catStore_(CatStore::defaultBundleRoot(), CatStore::defaultUserRoot(), settings_, downloader_)
    , decoder_(surroundings.decoderModule.isEmpty() ? MovieCodecModule::besideProgram() : surroundings.decoderModule,
          timers_)
    , overlay_(
          [this] {
              OverlayManager::Environment environment;
              environment.powerMode = &powerMode_;
              environment.reducedMotion = &reducedMotion_;
              environment.computerActivity = &computerActivity_;
              environment.makeRenderer = clipRendererFactory(catStore_, durations_, reducedMotion_, decoder_.source());
              environment.windowScan = x11WindowScan();
              return environment;
          }(),
          settings_)
    , keychain_(surroundings.tokens ? nullptr : std::make_unique<KeychainTokenStore>())
    , tokens_(surroundings.tokens ? *surroundings.tokens : *keychain_)
    , api_{NemiAPI::configuredURL(settings_.value(serviceURLKey).isValid()
                                       ? std::optional(settings_.value(serviceURLKey).toString())
                                       : std::nullopt),
          NemiAPI::clientTag(), &tokens_, &network_}
    , account_(api_, &AccountService::openWithXdgOpen)
    , toastCenter_(timers_, [this] { return accessibility_.screenReaderRunning(); })
    , model_(
          AppModel::Neighbours{
              .desktopCat = desktopCat_,
              .session = session_,
              .account = account_,
              .tokens = tokens_,
              .store = catStore_,
              .studio = studio_,
              .conversations = conversations_,
              .toasts = toasts_,
              .permissions = permissions_,
              .defaults = settings_,
          },
          AppearancePreference(settings_), applyingTo(appearance_))
    , hotKeys_(hotKeysOn(surroundings.displayName))
    , shell_(AppShell::Parts{
          .model = model_,
          .session = session_,
          .account = account_,
          .tokens = tokens_,
          .home = home_,
          .chat = chat_,
          .catTapped = overlay_.onTap,
          .computerStop = computerStop_,
          .agentNews = [this] { overlay_.noteAgentNews(); },
          .notifications = notifications_,
          .notifier = notifier_,
          .hotKeys = hotKeys_,
          .tray = tray_,
          .design = design_,
          .settings = settings_,
          .timers = timers_,
      })
    , links_(SchemeHandlerRegistration::applicationsFolder(), QApplication::applicationFilePath())
{
    overlay_.panelFrames = ownPanelFrames;
}

LiveApp::~LiveApp() = default;

void LiveApp::launch(const std::optional<QString>& link)
{
    QApplication::setWindowIcon(AppIcon::icon());
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        std::fputs("Nemi found no system tray; its icon shows when one starts.\n", stderr);
    }
    if (NemiAPI::withholdsToken(api_)) {
        std::fprintf(stderr, "%s\n", qPrintable(NemiAPI::withheldTokenMessage()));
    }
    shell_.launch();
    links_.start();
    if (link) {
        shell_.open(*link);
    }
}

} // namespace nemi
