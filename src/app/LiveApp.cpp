#include "app/LiveApp.h"

#include "app/AppIcon.h"
#include "app/AppLog.h"
#include "app/AppearanceBinding.h"
#include "app/ComputerWiring.h"
#include "overlay/PanelFrames.h"
#include "overlay/linux/X11WindowScan.h"
#include "platform/linux/AppIdAliases.h"
#include "platform/linux/AtspiAccessibility.h"
#include "platform/linux/MappedLibraries.h"
#include "platform/linux/ReaderTextRecognizer.h"
#include "platform/linux/X11ClickMonitor.h"
#include "platform/linux/X11DesktopInspection.h"
#include "platform/linux/X11Display.h"
#include "platform/UnknownInputOrigin.h"
#include "platform/linux/X11GlobalHotKeys.h"
#include "platform/linux/X11Input.h"
#include "platform/linux/X11InputOrigin.h"
#include "platform/linux/X11PointerMoves.h"
#include "platform/linux/X11SecureInput.h"
#include "platform/linux/X11SyntheticEvents.h"
#include "platform/linux/X11XTestWatch.h"
#include "render/ClipCatRenderer.h"
#include "render/ClipRendererFactory.h"
#include "ui/approval/ApprovalPanel.h"
#include "ui/cats/CatsTab.h"
#include "ui/cats/create/CreateTab.h"
#include "ui/home/ChatsDetail.h"
#include "ui/home/HomeView.h"
#include "ui/home/PermissionChecklist.h"
#include "ui/home/SettingsTab.h"
#include "ui/onboarding/OnboardingFlow.h"

#include <QApplication>
#include <QCursor>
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

// The desktop as computer use reads it, on the display Qt draws on.
std::unique_ptr<SystemDesktop> desktopFor(const Workspace& workspace)
{
    std::shared_ptr<DesktopInspection> inspection = X11DesktopInspection::openForQt(&workspace);
    return inspection ? std::make_unique<SystemDesktop>(std::move(inspection)) : nullptr;
}

// The server's own watch of XTest, unless the surroundings give another.
std::unique_ptr<XTestWatch> xtestWatchOf(const LiveApp::Surroundings& surroundings)
{
    return surroundings.xtestWatch ? surroundings.xtestWatch() : X11XTestWatch::openForQt();
}

// Off X11 nothing tells a person's input from ours.
std::unique_ptr<InputOrigin> inputOriginOf(
    const std::shared_ptr<SyntheticEvents>& events, const LiveApp::Surroundings& surroundings)
{
    if (!events) {
        return std::make_unique<UnknownInputOrigin>();
    }
    std::unique_ptr<InputOrigin> origin = X11InputOrigin::openForQt(*events, xtestWatchOf(surroundings));
    return origin ? std::move(origin) : std::make_unique<UnknownInputOrigin>();
}

std::unique_ptr<PointerMoves> pointerMovesOf(
    const std::shared_ptr<SyntheticEvents>& events, const LiveApp::Surroundings& surroundings)
{
    return events ? X11PointerMoves::open(*events, xtestWatchOf(surroundings)) : nullptr;
}

// Owned here: the session only borrows it.
template <typename Seam>
std::shared_ptr<Seam> borrowed(Seam& seam)
{
    return std::shared_ptr<Seam>(std::shared_ptr<void>(), &seam);
}

} // namespace

const QString LiveApp::serviceURLKey = QStringLiteral("NemiAPIURL");

LiveApp::LiveApp() : LiveApp(Surroundings{}) {}

LiveApp::LiveApp(Surroundings surroundings)
    : memoryLog_(
          [this]() -> const DecodeCache* {
              const auto* cat = dynamic_cast<const ClipCatRenderer*>(overlay_.cat());
              return cat ? &cat->supply().cache() : nullptr;
          },
          &MappedLibraries::now)
    , catStore_(surroundings.builtInCats.isEmpty() ? CatStore::defaultBundleRoot()
                                                   : std::optional(QUrl::fromLocalFile(surroundings.builtInCats)),
          CatStore::defaultUserRoot(), settings_, downloader_)
    , decoder_(surroundings.decoderModule.isEmpty() ? MovieCodecModule::besideProgram() : surroundings.decoderModule)
    , overlay_(
          [this] {
              OverlayManager::Environment environment;
              environment.powerMode = &powerMode_;
              environment.reducedMotion = &reducedMotion_;
              environment.computerActivity = &computerActivity_;
              environment.announcer = &announcer_;
              environment.timers = &timers_;
              environment.shaper = &shaper_;
              environment.compositor = compositor_.get();
              environment.pictureWindows = &pictureWindows_;
              environment.drawnRegions = drawnRegions_.get();
              environment.makeRenderer = clipRendererFactory(catStore_, durations_, reducedMotion_, decoder_.source());
              environment.windowScan = x11WindowScan();
              environment.panelFrames = ownPanelFrames;
              return environment;
          }(),
          settings_)
    , keychain_(surroundings.tokens ? nullptr : std::make_unique<KeychainTokenStore>())
    , tokens_(surroundings.tokens ? *surroundings.tokens : *keychain_)
    , picker_(surroundings.files ? *surroundings.files : dialogPicker_)
    , api_{NemiAPI::configuredURL(settings_.value(serviceURLKey).isValid()
                                       ? std::optional(settings_.value(serviceURLKey).toString())
                                       : std::nullopt),
          NemiAPI::clientTag(), &tokens_, &network_}
    , files_(workspace_, trash_, fileIndex_, AppIdAliases::canonical)
    , desktop_(desktopFor(workspace_))
    , syntheticEvents_(X11SyntheticEvents::openForQt())
    , deviceTools_(
          files_, workspace_, displayOf(surroundings.displayName), overlay_, desktopCat_, queues_, syntheticEvents_,
          surroundings.accessibilityReader.isEmpty() ? AtspiAccessibility::readerBesideProgram()
                                                     : surroundings.accessibilityReader)
    , account_(api_, &AccountService::openWithXdgOpen)
    , toastCenter_(timers_, [this] { return accessibility_.screenReaderRunning(); })
    , inputOrigin_(inputOriginOf(syntheticEvents_, surroundings))
    , pointerMoves_(pointerMovesOf(syntheticEvents_, surroundings))
    , hud_(design_, shaper_, compositor_.get(), pointerMoves_.get())
    , pointerMark_(shaper_, compositor_.get())
    , computerCard_({
          .design = design_,
          .shaper = shaper_,
          .compositor = compositor_.get(),
          .keys = keyMonitor_,
          .origin = *inputOrigin_,
          .announcer = announcer_,
      })
    , toastPresenter_(design_, [] { return QCursor::pos(); }, [this] { return compositor_ && compositor_->isRunning(); })
    , approval_({
          .design = design_,
          .keys = keyMonitor_,
          .origin = *inputOrigin_,
          .makeWindow = ApprovalPanelWindow::maker(design_, shaper_, compositor_.get()),
          .announcer = announcer_,
          .toasts = toastPresenter_,
      })
    , relauncher_(surroundings.relauncher ? *surroundings.relauncher : programRelauncher_)
    , agent_(AgentSession::Parts{
          .api = api_,
          .transport = client_,
          .device =
              DeviceEnvironment::Desktop{
                  .defaults = settings_,
                  .permissions = permissionCenter_,
                  .files = files_,
                  .screens = [this] { return desktop_ ? desktop_->displays() : std::vector<DisplayInfo>(); },
                  .frontmostBundle =
                      [this] {
                          const std::optional<AppContext> front = desktop_ ? desktop_->frontmost() : std::nullopt;
                          return front ? front->bundleID : std::nullopt;
                      },
              },
          .approval = approval_,
          .log = log_,
          .defaults = settings_,
          .queue = queues_.executor,
          .releaseQueue = queues_.release,
          .timers = timers_,
          .home = files_.home(),
          .appID = AppIdAliases::canonical,
      })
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
    , home_({
          .model = model_,
          .design = design_,
          .settings = settings_,
          .makeView = [this](QWidget& window) { return makeHomeView(window); },
          .quit = [this] { shell_.quitPath().quit(); },
      })
    , clicks_(X11ClickMonitor::open())
    , chat_({
          .model = model_,
          .conversations = conversationStore_,
          .design = design_,
          .settings = settings_,
          .shaper = shaper_,
          .compositor = compositor_.get(),
          .announcer = announcer_,
          .clicks = clicks_.get(),
          .leftButtonHeld = &x11::leftButtonHeld,
          .now = [] { return QDateTime::currentDateTimeUtc(); },
          .openApp = [this] { home_.show(HomeTab::chats, conversationStore_.currentConversationID()); },
          .signIn = [this] { home_.showSignIn(); },
      })
    , hotKeys_(X11GlobalHotKeys::open(displayOf(surroundings.displayName)))
    , shell_(AppShell::Parts{
          .model = model_,
          .session = session_,
          .account = account_,
          .tokens = tokens_,
          .home = home_,
          .chat = chat_,
          .catTapped = catTapped_,
          .computerStop = computerStop_,
          .agentNews = [this] { overlay_.noteAgentNews(); },
          .notifications = notifications_,
          .notifier = notifier_,
          .hotKeys = hotKeys_,
          .tray = tray_,
          .design = design_,
          .floatingToasts = toastPresenter_,
          .settings = settings_,
          .timers = timers_,
      })
    , links_(SchemeHandlerRegistration::applicationsFolder(), QApplication::applicationFilePath())
    , build_(std::move(surroundings.build))
{
    // After each time the cat decoded clips: its cache, and what else was mapped.
    decoder_.onIdle = [this] { memoryLog_.log(); };
    // The shell sets what a tap does as it launches.
    overlay_.setOnTap([this] {
        if (catTapped_) {
            catTapped_();
        }
    });
    deviceTools_.plug(agent_.host());
    computer_ = ComputerSession::live(
        {
            .inspection = deviceTools_.inspection(),
            .accessibility = deviceTools_.accessibility(),
            .recognizer = std::make_shared<ReaderTextRecognizer>(ReaderTextRecognizer::spawning(
                surroundings.textReader.isEmpty() ? ReaderTextRecognizer::readerBesideProgram() : surroundings.textReader)),
            .events = syntheticEvents_,
            .cards = borrowed<ComputerCardPresenting>(computerCard_),
            .hud = borrowed<AgentHUDPresenting>(hud_),
            .pointer = borrowed<PointerMarking>(pointerMark_),
            .held = heldInput_,
            .open = [this](const QString& tool, const JSONObject& args) {
                return files_.run(tool, args, PolicyEngine::defaultBlocklist());
            },
            .markNeedsRestart = [this](Permission permission) { permissionCenter_.markNeedsRestart(permission); },
            .sensitiveReadsRecent = [reads = agent_.host().sensitiveReads()] {
                return reads->recent(QDateTime::currentDateTimeUtc());
            },
            .startsTasksOnItsOwn = computerSwitch_.reader(),
            .drawnRegions = drawnRegions_,
            .secureInput = X11SecureInput::open(displayOf(surroundings.displayName)),
            .cat = borrowed<PawStriking>(overlay_.pawStriking()),
            .activity = borrowed(computerActivity_),
            .inputTrusted =
                [this] { return permissionCenter_.snapshot().accessibility == PermissionState::granted; },
            .resolveApp =
                [this](const std::optional<QString>& name, const std::optional<QString>& id) -> std::optional<QString> {
                    const std::optional<InstalledApp> app = files_.resolveApp(name, id);
                    return app ? std::optional(AppIdAliases::canonical(app->id)) : std::nullopt;
                },
        },
        &log_, [this] {
            if (computerStop_) {
                computerStop_();
            }
        });
    wireComputer(computer_, deviceTools_.router(), agent_,
        [this](const ComputerStatus& status) { overlay_.noteStatus(status); });
    // The menu's "Review request…" and the cat's look after a time-out.
    notifications_.observe(AppNotifications::approvalFocusRequested, &approval_, [this] { approval_.requestFocus(); });
    QObject::connect(&approval_, &ApprovalController::timedOut, &notifications_,
        [this] { notifications_.post(AppNotifications::approvalTimedOut); });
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
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, &permissionsMonitor_,
        [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) {
                permissionsMonitor_.refresh();
            }
        });
}

LiveApp::~LiveApp() = default;

QWidget* LiveApp::makeHomeView(QWidget& window)
{
    return new HomeView(
        HomeView::Parts{
            .model = model_,
            .conversations = conversationStore_,
            .toasts = toastCenter_,
            .design = design_,
            .panes =
                {
                    .chats =
                        [this](QWidget* parent) {
                            return new ChatsDetail(
                                ChatsDetail::Parts{
                                    .model = model_,
                                    .conversations = conversationStore_,
                                    .store = catStore_,
                                    .clips = clipLoader_,
                                    .design = design_,
                                    .announcer = announcer_,
                                    .makeStage = catStages(),
                                    .now = [] { return QDateTime::currentDateTime(); },
                                },
                                parent);
                        },
                    .cats =
                        [this](QWidget* parent, CatPreview& preview) {
                            return new CatsTab(design_,
                                CatsTab::Host{
                                    .model = model_,
                                    .preview = preview,
                                    .makeStage = catStages(),
                                    .looks = catLooks(),
                                },
                                parent);
                        },
                    .create =
                        [this](QWidget* parent) {
                            return new CreateTab(
                                CreateTab::Parts{
                                    .design = design_,
                                    .model = model_,
                                    .cats = liveCats_,
                                    .catReady = catReady_,
                                    .files = picker_,
                                    .previews = previews_,
                                },
                                parent);
                        },
                    .settings =
                        [this](QWidget* parent) {
                            return new SettingsTab(
                                SettingsTab::Parts{
                                    .model = model_,
                                    .design = design_,
                                    .icon = AppIcon::icon(),
                                    .build = build_,
                                    .heldModifiers = &QGuiApplication::queryKeyboardModifiers,
                                    .makeChecklist =
                                        [this](QWidget* holder) {
                                            return new PermissionChecklist(design_, model_.permissions(), holder);
                                        },
                                },
                                parent);
                        },
                    .onboarding =
                        [this](QWidget* parent, std::function<void()> onFinish) {
                            return new OnboardingFlow(design_, model_, settings_, catStages(),
                                OnboardingProgress(!model_.signedIn()), std::move(onFinish), parent);
                        },
                },
        },
        &window);
}

void LiveApp::launch(const std::optional<QString>& link)
{
    QApplication::setWindowIcon(AppIcon::icon());
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        qCWarning(appLog) << "Nemi found no system tray; its icon shows when one starts.";
    }
    if (NemiAPI::withholdsToken(api_)) {
        qCWarning(appLog).noquote() << NemiAPI::withheldTokenMessage();
    }
    shell_.launch();
    links_.start();
    if (link) {
        shell_.open(*link);
    }
}

} // namespace nemi
