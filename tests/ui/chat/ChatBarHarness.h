#pragma once

#include "app/LiveConversationStore.h"
#include "chat/ConversationStore.h"
#include "ui/chat/ChatBarController.h"

#include "support/app/ModelHarness.h"
#include "support/design/TestDesign.h"
#include "support/platform/FakeClickMonitor.h"
#include "support/platform/FakeCompositor.h"
#include "support/platform/RecordingAnnouncer.h"
#include "support/platform/RecordingWindowShaper.h"

#include <QDateTime>

#include <chrono>
#include <memory>

namespace nemi::test {

// The chat bar as start-up makes it, over the model's recording neighbours
// with the real chat store against the stand-in service, and the design's
// manual clock, which the wall clock follows. Made on the first bar().
struct ChatBarHarness {
    ChatBarHarness()
    {
        harness.chatsPort = &chatsPort;
        harness.make();
    }

    ChatBarController& bar()
    {
        if (!controller) {
            controller = std::make_unique<ChatBarController>(ChatBarController::Parts{
                .model = *harness.model,
                .conversations = chats,
                .design = design.context,
                .settings = harness.settings,
                .shaper = windowShaper ? *windowShaper : shaper,
                .compositor = &compositor,
                .announcer = announcer,
                .clicks = clickSource ? clickSource : &clicks,
                .leftButtonHeld = buttons ? buttons : [this] { return buttonHeld; },
                .now = [this] { return now(); },
                .openApp = [this] { ++appOpens; },
                .signIn = [this] { ++signIns; },
            });
        }
        return *controller;
    }

    // The wall clock: a fixed day, moved on with the manual clock.
    QDateTime now() const
    {
        const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(design.timers.now().time_since_epoch());
        return QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC).addMSecs(since.count());
    }

    void advance(std::chrono::milliseconds by) { design.timers.advance(by); }

    TestDesign design;
    ModelHarness harness;
    ConversationStore chats{harness.api, [this] { return now(); }};
    LiveConversationStore chatsPort{chats};
    RecordingWindowShaper shaper;
    // Not running unless the test starts it.
    FakeCompositor compositor;
    RecordingAnnouncer announcer;
    FakeClickMonitor clicks;
    bool buttonHeld = false;
    // The desktop's own, when a test gives them before bar().
    WindowShaper* windowShaper = nullptr;
    ClickMonitor* clickSource = nullptr;
    std::function<bool()> buttons;
    int appOpens = 0;
    int signIns = 0;
    std::unique_ptr<ChatBarController> controller;
};

} // namespace nemi::test
