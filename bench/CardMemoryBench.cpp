// What approval cards and toasts keep once they are gone, on a private
// 1920x1080 X server, in MB of resident memory: before, after the cards,
// after the toasts, and after the C library gave its free pages back
// (malloc_trim), which tells memory still held by the program from pages
// merely kept by the allocator.
//
// BM_CardsAndToastsLeaveNothing: the real panels and the design's own
// drawing alone, each card shown, answered, held and faded out, each toast
// shown and expired. Args: cards and toasts per batch; compositing (1) or
// not (0).
//
// BM_ProgramCardsAndTimeOuts: the whole program (LiveApp, with the built-in
// cat on its overlay), signed in to a stand-in agent socket, no compositor.
// Each card comes from the socket as a service request and is denied by a
// click; each time-out does what a card's time-out does once the card is
// gone (the cat's confused look and the floating toast). Args: cards and
// time-outs per batch.

#include "ApprovalCards.h"

#include "app/AppShell.h"
#include "app/LiveApp.h"
#include "app/MallocArenas.h"
#include "model/AppModel.h"
#include "platform/Announcer.h"
#include "platform/QtKeyMonitoring.h"
#include "platform/UnknownInputOrigin.h"
#include "platform/linux/X11WindowShaper.h"
#include "ui/approval/ApprovalCardView.h"
#include "ui/approval/ApprovalController.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiToastPresenter.h"

#include "support/design/TestDesign.h"
#include "support/platform/FakeCompositor.h"
#include "support/overlay/XvfbDisplay.h"
#include "support/platform/PrivateHome.h"
#include "support/platform/PrivateSessionBus.h"
#include "support/service/MemoryTokenStore.h"
#include "support/service/StandInService.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>

namespace {

using namespace nemi;
using bench::anyCard;
using bench::shownCard;

double residentMB()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

class QuietAnnouncer final : public Announcer {
public:
    void announce(const QString&) override {}
};

void settle(int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void BM_CardsAndToastsLeaveNothing(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const bool compositing = state.range(1) != 0;
    test::TestDesign design;
    design.accessibility.reduces = true;
    X11WindowShaper shaper;
    test::FakeCompositor compositor;
    compositor.setRunning(compositing);
    QtKeyMonitoring keys;
    UnknownInputOrigin origin;
    QuietAnnouncer announcer;
    NemiToastPresenter toasts(design.context, [] { return QPoint(960, 540); }, [compositing] { return compositing; });
    ApprovalController controller(ApprovalController::Parts{
        .design = design.context,
        .keys = keys,
        .origin = origin,
        .makeWindow = ApprovalPanelWindow::maker(design.context, shaper, &compositor),
        .announcer = announcer,
        .toasts = toasts,
    });
    const auto oneCard = [&] {
        controller.onDecision = [](const QString&) {};
        controller.ask(QStringLiteral("list_dir path=~/Documents"), QStringLiteral("low"), false, 60);
        design.timers.advance(std::chrono::milliseconds(300));
        settle(20);
        controller.card()->denyButton().click();
        design.timers.advance(std::chrono::seconds(2));
        settle(20);
    };
    const auto oneToast = [&] {
        toasts.show(ApprovalController::timeoutToastText(), QStringLiteral("clock.fill"), NemiTone::warning,
            std::nullopt, {}, 96);
        design.timers.advance(std::chrono::milliseconds(300));
        settle(20);
        design.timers.advance(std::chrono::seconds(10));
        settle(20);
    };
    // The first of each fills the caches every later one shares (fonts,
    // symbols, the toolkit's pools).
    oneCard();
    oneToast();
    settle(200);
    for (auto _ : state) {
        const double before = residentMB();
        for (int i = 0; i < count; ++i) {
            oneCard();
        }
        settle(200);
        const double afterCards = residentMB();
        for (int i = 0; i < count; ++i) {
            oneToast();
        }
        settle(200);
        const double afterToasts = residentMB();
        malloc_trim(0);
        const double trimmed = residentMB();
        state.counters["before_MB"] = before;
        state.counters["cards_MB"] = afterCards;
        state.counters["toasts_MB"] = afterToasts;
        state.counters["trimmed_MB"] = trimmed;
        state.counters["kept_MB"] = afterToasts - before;
    }
}
BENCHMARK(BM_CardsAndToastsLeaveNothing)->Args({20, 0})->Args({20, 1})->Iterations(1)->Unit(benchmark::kMillisecond);

bool settleUntil(const std::function<bool()>& done, int ms = 10000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) {
            return true;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return done();
}

void BM_ProgramCardsAndTimeOuts(benchmark::State& state)
{
    const int cards = static_cast<int>(state.range(0));
    const int timeOuts = static_cast<int>(state.range(1));
    StandInAgentSocket agent;
    agent.setAnswersPings(true);
    qputenv("NEMI_API", agent.baseURL().toString().toUtf8());
    MemoryTokenStore tokens;
    tokens.saveToken(QStringLiteral("tok-memory"));
    LiveApp app(LiveApp::Surroundings{.tokens = &tokens, .decoderModule = QStringLiteral(NEMI_DECODER_MODULE)});
    app.launch(std::nullopt);
    if (!settleUntil([&] { return !agent.connections().empty() && app.agentClient().isConnected(); })) {
        state.SkipWithError("the program did not reach the stand-in socket");
        return;
    }
    int asked = 0;
    const auto oneCard = [&] {
        agent.sendText(QStringLiteral(R"({"v":1,"type":"approval.request","id":"req-%1","action":"close_app",)"
                                      R"("risk":"high","preview":"Close Firefox"})")
                .arg(++asked));
        if (!settleUntil([] { return shownCard() != nullptr; })) {
            return false;
        }
        settle(300);
        shownCard()->findChild<ApprovalCardView*>()->denyButton().click();
        return settleUntil([] { return !anyCard(); });
    };
    const auto oneTimeOut = [&] {
        app.floatingToasts().show(ApprovalController::timeoutToastText(), QStringLiteral("clock.fill"),
            NemiTone::warning, std::nullopt, {}, 96);
        app.model().desktopCat().showAnimation(AnimationName::confused, AppShell::confusedSeconds);
        settle(5000);
    };
    // The cat settles into its rest, and the first card and time-out fill the
    // caches every later one shares (fonts, symbols, the toolkit's pools).
    settle(5000);
    const double fresh = residentMB();
    oneCard();
    oneTimeOut();
    settle(2000);
    for (auto _ : state) {
        const double before = residentMB();
        for (int i = 0; i < cards; ++i) {
            if (!oneCard()) {
                state.SkipWithError("a card did not come or go");
                return;
            }
        }
        settle(2000);
        const double afterCards = residentMB();
        for (int i = 0; i < timeOuts; ++i) {
            oneTimeOut();
        }
        settle(2000);
        const double afterTimeOuts = residentMB();
        malloc_trim(0);
        const double trimmed = residentMB();
        state.counters["fresh_MB"] = fresh;
        state.counters["before_MB"] = before;
        state.counters["cards_MB"] = afterCards;
        state.counters["timeouts_MB"] = afterTimeOuts;
        state.counters["trimmed_MB"] = trimmed;
        state.counters["kept_MB"] = afterTimeOuts - before;
    }
}
BENCHMARK(BM_ProgramCardsAndTimeOuts)->Args({20, 20})->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // As the program does before any thread starts.
    shareMallocArenas();
    test::PrivateHome home;
    if (!home.enter()) {
        return 1;
    }
    qputenv("NO_AT_BRIDGE", "1");
    qputenv("GSETTINGS_BACKEND", "memory");
    auto xvfb = test::XvfbDisplay::start();
    if (!xvfb) {
        return 1;
    }
    qputenv("DISPLAY", (*xvfb)->name().toUtf8());
    qputenv("QT_QPA_PLATFORM", "xcb");
    auto bus = test::PrivateSessionBus::start(test::PrivateSessionBus::Services::none, (*xvfb)->name());
    if (!bus) {
        return 1;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", (*bus)->address().toUtf8());
    QApplication application(argc, argv);
    // The program finds its built-in cat beside itself, as installed.
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("resources"));
    if (!QFile::exists(beside)) {
        QFile::link(QStringLiteral(NEMI_PROGRAM_RESOURCES), beside);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
