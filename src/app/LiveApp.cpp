#include "app/LiveApp.h"

#include "app/AppIcon.h"
#include "app/AppLog.h"
#include "app/AppearanceBinding.h"
#include "app/ComputerWiring.h"
#include "platform/linux/AppIdAliases.h"
#include "platform/linux/AtspiAccessibility.h"
#include "platform/linux/MappedLibraries.h"
#include "platform/linux/X11ClickMonitor.h"
#include "platform/linux/X11Display.h"
#include "platform/linux/X11Input.h"
#include "platform/linux/X11SecureInput.h"
#include "render/ClipCatRenderer.h"
#include "render/ClipRendererFactory.h"
#include "ui/approval/ApprovalPanel.h"

#include <QApplication>
#include <QScreen>
#include <QSystemTrayIcon>

#include <X11/Xlib.h>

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

} // namespace

const QString LiveApp::serviceURLKey = QStringLiteral("NemiAPIURL");

LiveApp::LiveApp() : LiveApp(Surroundings{}) {}

LiveApp::LiveApp(Surroundings surroundings)
    : memoryLog_(
          [this]() -> const DecodeCache* {
              const auto* cat = dynamic_cast<const ClipCatRenderer*>(cat_.overlay().cat());
              return cat ? &cat->supply().cache() : nullptr;
          },
          &MappedLibraries::now)
    , cats_({
          .settings = settings_,
          .network = network_,
          .reducedMotion = reducedMotion_,
          .builtInCats = surroundings.builtInCats,
          .decoderModule = surroundings.decoderModule,
          .movieReader = surroundings.movieReader,
      })
    , cat_({
          .settings = settings_,
          .timers = timers_,
          .windows = windows_,
          .reducedMotion = reducedMotion_,
          .makeRenderer = clipRendererFactory(cats_.store(), cats_.durations(), reducedMotion_, cats_.clipDecoder()),
      })
    , service_({
          .tokens = surroundings.tokens,
          .url = settings_.value(serviceURLKey).isValid() ? std::optional(settings_.value(serviceURLKey).toString())
                                                          : std::nullopt,
          .network = network_,
          .timers = timers_,
      })
    , computerUse_({
          .design = design_.context(),
          .shaper = windows_.shaper(),
          .compositor = windows_.compositor(),
          .announcer = windows_.announcer(),
          .xtestWatch = std::move(surroundings.xtestWatch),
          .textReader = std::move(surroundings.textReader),
      })
    , deviceTools_(
          files_.tools(), files_.workspace(), displayOf(surroundings.displayName), cat_.overlay(), cat_.port(), queues_,
          computerUse_.events(),
          surroundings.accessibilityReader.isEmpty() ? AtspiAccessibility::readerBesideProgram()
                                                     : surroundings.accessibilityReader,
          policy_.settingsFile())
    , toasts_({
          .timers = timers_,
          .design = design_.context(),
          .screenReaderRunning = [this] { return design_.accessibility().screenReaderRunning(); },
          .compositor = windows_.compositor(),
      })
    , approval_({
          .design = design_.context(),
          .keys = computerUse_.keys(),
          .origin = computerUse_.origin(),
          .makeWindow = ApprovalPanelWindow::maker(design_.context(), windows_.shaper(), windows_.compositor()),
          .announcer = windows_.announcer(),
          .toasts = toasts_.floating(),
      })
    , permissions_({
          .settings = settings_,
          .timers = timers_,
          .relauncher = surroundings.relauncher,
          .quit = [this] { shell_.quitPath().quit(); },
          .toast = [this](NemiToastMessage message) { toasts_.port().show(std::move(message)); },
      })
    , agent_(AgentSession::Parts{
          .api = service_.api(),
          .transport = service_.client(),
          .device =
              DeviceEnvironment::Desktop{
                  .defaults = settings_,
                  .permissions = permissions_.center(),
                  .files = files_.tools(),
                  .screens =
                      [this] {
                          const SystemDesktop* desktop = files_.desktop();
                          return desktop ? desktop->displays() : std::vector<DisplayInfo>();
                      },
                  .frontmostBundle =
                      [this] {
                          const SystemDesktop* desktop = files_.desktop();
                          const std::optional<AppContext> front = desktop ? desktop->frontmost() : std::nullopt;
                          return front ? front->bundleID : std::nullopt;
                      },
              },
          .approval = approval_,
          .log = log_,
          .defaults = settings_,
          .queue = queues_.executor,
          .releaseQueue = queues_.release,
          .timers = timers_,
          .home = policy_.home(),
          .policy = files_.policy(),
      })
    , model_(
          AppModel::Neighbours{
              .desktopCat = cat_.port(),
              .session = session_,
              .account = service_.account(),
              .tokens = service_.tokens(),
              .store = cats_.store(),
              .studio = stores_.studioPort(),
              .conversations = stores_.conversationsPort(),
              .toasts = toasts_.port(),
              .permissions = permissions_.port(),
              .defaults = settings_,
          },
          AppearancePreference(settings_), applyingTo(design_.appearance()))
    , desktopNotices_(displayOf(surroundings.displayName))
    , panes_({
          .model = model_,
          .conversations = stores_.conversations(),
          .toasts = toasts_.center(),
          .store = cats_.store(),
          .clips = cats_.loader(),
          .pictures = cats_.pictures(),
          .design = design_.context(),
          .announcer = windows_.announcer(),
          .cats = cats_.liveCats(),
          .catReady = desktopNotices_.catReady(),
          .files = surroundings.files,
          .settings = settings_,
          .build = surroundings.build,
      })
    , home_({
          .model = model_,
          .design = design_.context(),
          .settings = settings_,
          .makeView = [this](QWidget& window) { return panes_.makeView(window); },
          .quit = [this] { shell_.quitPath().quit(); },
      })
    , clicks_(X11ClickMonitor::open())
    , chat_({
          .model = model_,
          .conversations = stores_.conversations(),
          .design = design_.context(),
          .settings = settings_,
          .shaper = windows_.shaper(),
          .compositor = windows_.compositor(),
          .announcer = windows_.announcer(),
          .clicks = clicks_.get(),
          .leftButtonHeld = &x11::leftButtonHeld,
          .now = [] { return QDateTime::currentDateTimeUtc(); },
          .openApp = [this] { home_.show(HomeTab::chats, stores_.conversations().currentConversationID()); },
          .signIn = [this] { home_.showSignIn(); },
      })
    , shell_(AppShell::Parts{
          .model = model_,
          .session = session_,
          .account = service_.account(),
          .tokens = service_.tokens(),
          .home = home_,
          .chat = chat_,
          .catTapped = catTapped_,
          .computerStop = computerUse_.stop(),
          .agentNews = [this] { cat_.overlay().noteAgentNews(); },
          .notifications = desktopNotices_.notifications(),
          .notifier = desktopNotices_.notifier(),
          .hotKeys = desktopNotices_.hotKeys(),
          .tray = desktopNotices_.tray(),
          .design = design_.context(),
          .floatingToasts = toasts_.floating(),
          .settings = settings_,
          .timers = timers_,
      })
{
    // After each time the cat decoded clips: its cache, and what else was mapped.
    cats_.decoder().onIdle = [this] { memoryLog_.log(); };
    // A desktop cat whose clips could not be decoded while the movie reader
    // failed comes back once it answers.
    QObject::connect(&cats_.decoder(), &DecoderProcesses::readersBack, &cat_.overlay(),
        [this] { cat_.overlay().clipsDecodeAgain(); });
    // The shell sets what a tap does as it launches.
    cat_.overlay().setOnTap([this] {
        if (catTapped_) {
            catTapped_();
        }
    });
    deviceTools_.plug(agent_.host());
    computerUse_.start(
        {
            .inspection = deviceTools_.inspection(),
            .accessibility = deviceTools_.accessibility(),
            .held = computerUse_.held(),
            .open = [this](const QString& tool, const JSONObject& args) {
                return files_.tools().run(tool, args, PolicyEngine::defaultBlocklist());
            },
            .markNeedsRestart = [this](Permission permission) { permissions_.center().markNeedsRestart(permission); },
            .sensitiveReadsRecent = [reads = agent_.host().sensitiveReads()] {
                return reads->recent(QDateTime::currentDateTimeUtc());
            },
            .startsTasksOnItsOwn = computerSwitch_.reader(),
            .drawnRegions = windows_.drawnRegions(),
            .secureInput = X11SecureInput::open(displayOf(surroundings.displayName)),
            .inputTrusted =
                [this] { return permissions_.center().snapshot().accessibility == PermissionState::granted; },
            .resolveApp =
                [this](const std::optional<QString>& name, const std::optional<QString>& id) -> std::optional<QString> {
                    const std::optional<InstalledApp> app = files_.tools().resolveApp(name, id);
                    return app ? std::optional(AppIdAliases::canonical(app->id)) : std::nullopt;
                },
            .shadowSetting =
                [file = policy_.settingsFile()] {
                    return QtSettingsStore::valueIn(file, ComputerConfig::shadowKey).toBool();
                },
        },
        cat_.overlay().pawStriking(), cat_.activity(), &log_);
    wireComputer(computerUse_.session(), deviceTools_.router(), agent_,
        [this](const ComputerStatus& status) { cat_.overlay().noteStatus(status); });
    // The menu's "Review request…" and the cat's look after a time-out.
    desktopNotices_.notifications().observe(
        AppNotifications::approvalFocusRequested, &approval_, [this] { approval_.requestFocus(); });
    QObject::connect(&approval_, &ApprovalController::timedOut, &desktopNotices_.notifications(),
        [this] { desktopNotices_.notifications().post(AppNotifications::approvalTimedOut); });
    // The device's greeting names the displays: it goes again when they change.
    const auto watch = [this](QScreen* screen) {
        QObject::connect(screen, &QScreen::geometryChanged, &agent_, [this] { agent_.screensChanged(); });
    };
    for (QScreen* screen : QGuiApplication::screens()) {
        watch(screen);
    }
    QObject::connect(qGuiApp, &QGuiApplication::screenAdded, &agent_, [this, watch](QScreen* screen) {
        watch(screen);
        agent_.screensChanged();
    });
    QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, &agent_, [this] { agent_.screensChanged(); });
    // A permission granted in another program shows when the person comes back.
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, &permissions_.monitor(),
        [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) {
                permissions_.monitor().refresh();
            }
        });
}

LiveApp::~LiveApp()
{
    // Nothing on the executor may wait on the person while the members go:
    // the queues run out what was posted before the device tools and
    // computer use (made before them) go, and a step paused for Resume
    // would hold them for the pause's whole time-out.
    computerUse_.end();
    // Whatever goes next and waits on a movie reader (the desktop cat's
    // decode, a card's poster, a clip's length, a made cat's clip check) is
    // answered at once, not at a hung reader's deadline.
    cats_.decoder().close();
}

void LiveApp::launch(const std::optional<QString>& link)
{
    QApplication::setWindowIcon(AppIcon::icon());
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        qCWarning(appLog) << "Nemi found no system tray; its icon shows when one starts.";
    }
    if (NemiAPI::withholdsToken(service_.api())) {
        qCWarning(appLog).noquote() << NemiAPI::withheldTokenMessage();
    }
    shell_.launch();
    desktopNotices_.links().start();
    if (link) {
        shell_.open(*link);
    }
}

} // namespace nemi
