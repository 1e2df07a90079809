// From `show` of a closed home window to its first painted frame, on a
// private X screen: the whole window (its view over the Chats pane of a
// signed-out person) beside a bare window of the same size, the toolkit's own
// floor, in one run. Each round starts with the window closed and deleted,
// as a person finds it after closing it.

#include "app/LiveConversationStore.h"
#include "cats/ClipPackLoader.h"
#include "chat/ConversationStore.h"
#include "model/AppModel.h"
#include "ui/home/ChatsDetail.h"
#include "ui/home/HomeView.h"
#include "ui/home/HomeWindowController.h"

#include "GuiBenchMain.h"

#include "support/app/ModelHarness.h"
#include "support/cats/FakeClipDurationReader.h"
#include "support/design/TestDesign.h"
#include "support/overlay/XvfbDisplay.h"
#include "support/platform/RecordingAnnouncer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace nemi {
namespace {

// Notes the first paint of anything in a window (its opaque children may
// leave the window itself nothing to paint).
class FirstPaint final : public QObject {
public:
    explicit FirstPaint(QWidget& window) : window_(window) { qApp->installEventFilter(this); }
    ~FirstPaint() override { qApp->removeEventFilter(this); }

    bool painted = false;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == &window_) {
            painted = true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& window_;
};

// Milliseconds from show to the end of the event-loop turn that painted
// the window first (the paint and its flush to the X server run in one).
double showToFirstPaint(const std::function<QWidget*()>& show)
{
    QElapsedTimer timer;
    timer.start();
    QWidget* window = show();
    FirstPaint watch(*window);
    while (!watch.painted) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void closeAndWait(QWidget* window)
{
    QPointer<QWidget> gone(window);
    window->close();
    while (gone) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The home window as start-up makes it, with the Chats pane.
struct HomeWorld {
    HomeWorld()
    {
        harness.chatsPort = &port;
        harness.make();
        harness.model->setShowsOnboarding(false);
        harness.model->setTab(HomeTab::chats);
    }

    QWidget* makeView(QWidget& window)
    {
        return new HomeView(
            HomeView::Parts{
                .model = *harness.model,
                .conversations = chats,
                .toasts = harness.toastCenter,
                .design = design.context,
                .panes = {.chats =
                              [this](QWidget* parent) {
                                  return new ChatsDetail(
                                      ChatsDetail::Parts{
                                          .model = *harness.model,
                                          .conversations = chats,
                                          .store = *harness.store,
                                          .clips = clips,
                                          .design = design.context,
                                          .announcer = announcer,
                                          .makeStage = {},
                                          .now = [] { return QDateTime::currentDateTime(); },
                                      },
                                      parent);
                              },
                    .cats = {},
                    .create = {},
                    .settings = {},
                    .onboarding = {}},
            },
            &window);
    }

    test::TestDesign design;
    test::ModelHarness harness;
    ConversationStore chats{harness.api};
    LiveConversationStore port{chats};
    FakeClipDurationReader durations;
    ClipPackLoader clips{durations};
    test::RecordingAnnouncer announcer;
    HomeWindowController controller{{
        .model = *harness.model,
        .design = design.context,
        .settings = harness.settings,
        .makeView = [this](QWidget& window) { return makeView(window); },
    }};
};

void BM_ShowClosedHomeWindowToFirstPaint(benchmark::State& state)
{
    HomeWorld world;
    // The process's first window, fonts and styles are paid once by any
    // window; the bench measures the ones after.
    world.controller.show(std::nullopt, std::nullopt);
    showToFirstPaint([&] { return world.controller.window(); });
    closeAndWait(world.controller.window());
    for (auto _ : state) {
        const double ms = showToFirstPaint([&] {
            world.controller.show(std::nullopt, std::nullopt);
            return world.controller.window();
        });
        state.SetIterationTime(ms / 1000);
        closeAndWait(world.controller.window());
    }
}
BENCHMARK(BM_ShowClosedHomeWindowToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3);

// The floor: a bare window of the same size, made and shown the same way.
void BM_ShowBareWindowToFirstPaint(benchmark::State& state)
{
    const auto bare = [] {
        auto* window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->resize(1080, 720);
        window->show();
        return window;
    };
    closeAndWait(bare());
    for (auto _ : state) {
        QWidget* window = nullptr;
        const double ms = showToFirstPaint([&] { return window = bare(); });
        state.SetIterationTime(ms / 1000);
        closeAndWait(window);
    }
}
BENCHMARK(BM_ShowBareWindowToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3);

} // namespace
} // namespace nemi

int main(int argc, char** argv)
{
    auto xvfb = nemi::test::XvfbDisplay::start(1920, 1080);
    if (!xvfb) {
        std::fprintf(stderr, "%s\n", qPrintable(xvfb.error().message));
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("DISPLAY", (*xvfb)->name().toLocal8Bit());
    return nemi::bench::runBenchmarksIn<QApplication>(argc, argv);
}
