#pragma once

#include "computer/ComputerDependencies.h"

#include "support/platform/FakeAccessibility.h"
#include "support/platform/FakeDesktopInspection.h"
#include "support/platform/FakeTextRecognizer.h"
#include "support/platform/ManualTimers.h"
#include "support/platform/SteppedClock.h"

#include <QImage>

#include <deque>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace nemi::test {

// Pictures of the screen that the test sets: the same one for every
// request, or a failure, or what `answer` gives each request in turn;
// every request is kept. The program's own windows show where `own` says.
class FakeScreen : public ScreenSource {
public:
    using Answer = std::function<std::expected<QImage, CaptureFailure>(const CaptureRequest&, std::size_t index)>;

    std::expected<QImage, CaptureFailure> capture(const CaptureRequest& request) override
    {
        const std::lock_guard lock(mutex_);
        requests.push_back(request);
        if (answer) {
            return answer(request, requests.size() - 1);
        }
        if (failure) {
            return std::unexpected(*failure);
        }
        return filled(request, colour);
    }

    QRegion ownWindows(std::int64_t) override
    {
        const std::lock_guard lock(mutex_);
        return own;
    }

    // A picture of the size asked in one colour.
    static QImage filled(const CaptureRequest& request, QColor colour)
    {
        QImage image(static_cast<int>(request.width), static_cast<int>(request.height), QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }

    QColor colour = Qt::white;
    std::optional<CaptureFailure> failure;
    Answer answer;
    std::vector<CaptureRequest> requests;
    QRegion own; // global pixels

private:
    std::mutex mutex_;
};

// Synthetic input that goes nowhere: each event is kept in order, with the
// clock's time when one is given.
class RecordingInputSynth : public InputSynth {
public:
    struct Event {
        enum class Kind { key, move, button, scroll, text, stepEnd };
        Kind kind = Kind::key;
        std::uint16_t code = 0;
        bool down = false;
        GlobalPoint at;
        std::optional<PointerButton> button;
        int clickState = 0;
        int vertical = 0;
        int horizontal = 0;
        QString text;
        Flags flags;

        bool operator==(const Event&) const = default;
    };

    GlobalPoint location() override
    {
        const std::lock_guard lock(mutex_);
        return pointer;
    }
    void key(std::uint16_t code, bool down, const Flags& flags) override
    {
        note({.kind = Event::Kind::key, .code = code, .down = down, .flags = flags});
    }
    void mouseMove(GlobalPoint to, std::optional<PointerButton> dragging, const Flags& flags) override
    {
        {
            const std::lock_guard lock(mutex_);
            pointer = to;
        }
        note({.kind = Event::Kind::move, .at = to, .button = dragging, .flags = flags});
    }
    void mouseButton(PointerButton button, bool down, GlobalPoint at, int clickState, const Flags& flags) override
    {
        note({.kind = Event::Kind::button, .down = down, .at = at, .button = button, .clickState = clickState,
            .flags = flags});
    }
    void scroll(int vertical, int horizontal, GlobalPoint at, const Flags& flags) override
    {
        note({.kind = Event::Kind::scroll, .at = at, .vertical = vertical, .horizontal = horizontal, .flags = flags});
    }
    void typeUnicode(const QString& text, const Flags& flags) override
    {
        note({.kind = Event::Kind::text, .text = text, .flags = flags});
    }
    void stepEnded() override { note({.kind = Event::Kind::stepEnd}); }

    // Read once the input has stopped.
    GlobalPoint pointer;
    std::vector<Event> events;
    std::vector<double> times; // one per event
    std::shared_ptr<ComputerClock> clock;

private:
    void note(Event event)
    {
        const double time = clock ? clock->now() : 0;
        const std::lock_guard lock(mutex_);
        events.push_back(std::move(event));
        times.push_back(time);
    }

    std::mutex mutex_;
};

// A clipboard in memory, which refuses writes while the test says so.
class FakePasteboard : public Pasteboarding {
public:
    int changeCount() override { return changes; }
    PasteboardSnapshot snapshot() override { return contents; }
    std::optional<int> write(const QString& text) override
    {
        if (refusing) {
            return std::nullopt;
        }
        contents = textOf(text);
        return ++changes;
    }
    // What a copy of the text leaves.
    static PasteboardSnapshot textOf(const QString& text)
    {
        return {{{{{QStringLiteral("text/plain"), text.toUtf8()}}}}};
    }
    // The user copies.
    void copy(const QString& text)
    {
        contents = textOf(text);
        ++changes;
    }
    ClipboardFacts clipboardFacts() override { return facts; }
    void restore(const PasteboardSnapshot& snapshot) override
    {
        contents = snapshot;
        ++changes;
    }

    int changes = 0;
    bool refusing = false;
    PasteboardSnapshot contents;
    ClipboardFacts facts = ClipboardFacts::of(std::nullopt, false);
};

// The approval card: what was presented, and the answer the test gives.
class RecordingCards : public ComputerCardPresenting {
public:
    void present(const ComputerCard& card, const QImage& image, Answered answered) override
    {
        presented.emplace_back(card, image);
        pending = std::move(answered);
    }
    void dismiss() override
    {
        ++dismissals;
        pending = nullptr;
    }
    // Answers the card that is up, as the user would.
    void answer(CardAnswer answer)
    {
        if (Answered answered = std::exchange(pending, nullptr)) {
            answered(answer);
        }
    }

    std::vector<std::pair<ComputerCard, QImage>> presented;
    Answered pending;
    int dismissals = 0;
};

class RecordingHUD : public AgentHUDPresenting {
public:
    void show(const AgentHUDState& state) override
    {
        shown.push_back(state);
        visible = true;
    }
    void hide() override
    {
        ++hides;
        visible = false;
    }

    std::vector<AgentHUDState> shown;
    bool visible = false;
    int hides = 0;
};

class RecordingPointerMark : public PointerMarking {
public:
    void show(GlobalPoint at, double lingering) override { shown.emplace_back(at, lingering); }
    void hide() override { ++hides; }

    std::vector<std::pair<GlobalPoint, double>> shown;
    int hides = 0;
};

// The desktop cat's paw: each strike is kept, answered with `outcome`
// after `during` (the world changing while the cat walks) has run.
class ScriptedPaw : public PawStriking {
public:
    struct Strike {
        QPointF at;
        StrikeKind kind = StrikeKind::click;
        double timeout = 0;
    };

    StrikeOutcome strike(QPointF at, StrikeKind kind, double timeout, std::shared_ptr<CancelToken>) override
    {
        strikes.push_back({at, kind, timeout});
        if (during) {
            during();
        }
        return outcome;
    }

    std::vector<Strike> strikes;
    StrikeOutcome outcome = StrikeOutcome::hit;
    std::function<void()> during;
};

// Every seam of the computer session as a test double: the desktop, its
// accessibility and text recognition as the landed fakes under the real
// readers, recording input (stamped with the stepped clock's time) and
// windows, and GUI-thread and later work that runs only when the test says.
struct FakeSeams {
    std::shared_ptr<FakeScreen> screen = std::make_shared<FakeScreen>();
    std::shared_ptr<RecordingInputSynth> input = std::make_shared<RecordingInputSynth>();
    std::shared_ptr<FakeDesktopInspection> inspection = std::make_shared<FakeDesktopInspection>();
    std::shared_ptr<FakeAccessibility> accessibility = std::make_shared<FakeAccessibility>();
    std::shared_ptr<FakeTextRecognizer> recognizer = std::make_shared<FakeTextRecognizer>();
    std::shared_ptr<FakePasteboard> pasteboard = std::make_shared<FakePasteboard>();
    std::shared_ptr<SteppedClock> clock = std::make_shared<SteppedClock>();
    std::shared_ptr<RecordingCards> cards = std::make_shared<RecordingCards>();
    std::shared_ptr<RecordingHUD> hud = std::make_shared<RecordingHUD>();
    std::shared_ptr<RecordingPointerMark> pointer = std::make_shared<RecordingPointerMark>();
    std::shared_ptr<ANSILayout> layout = std::make_shared<ANSILayout>();
    HeldInput held;
    std::shared_ptr<ScriptedPaw> paw = std::make_shared<ScriptedPaw>();
    // Made on the test's thread, where a step's begin and end are told at once.
    std::shared_ptr<ComputerActivity> activity = std::make_shared<ComputerActivity>();
    std::shared_ptr<ManualTimers> holdTimers = std::make_shared<ManualTimers>();

    FakeSeams() { input->clock = clock; }

    ComputerDependencies deps()
    {
        return ComputerDependencies{
            .screen = screen,
            .input = input,
            .desktop = std::make_shared<SystemDesktop>(inspection),
            .ax = std::make_shared<SystemAXProbe>(accessibility),
            .labels = std::make_shared<LabelReader>(screen, recognizer),
            .pasteboard = pasteboard,
            .clock = clock,
            .cards = cards,
            .hud = hud,
            .pointer = pointer,
            .layout = layout,
            .held = held,
            .log = nullptr,
            .onMain =
                [this](ComputerDependencies::Work work) {
                    const std::lock_guard lock(mutex_);
                    main_.push_back(std::move(work));
                },
            .later =
                [this](double seconds, ComputerDependencies::Work work) {
                    const std::lock_guard lock(mutex_);
                    later_.emplace_back(seconds, std::move(work));
                },
            .cat = paw,
            .activity = activity,
            .holdTimers = holdTimers,
        };
    }

    // Runs the GUI thread's work posted so far, and what it posts meanwhile;
    // how many pieces ran.
    int runMain()
    {
        int ran = 0;
        for (;;) {
            ComputerDependencies::Work work;
            {
                const std::lock_guard lock(mutex_);
                if (main_.empty()) {
                    return ran;
                }
                work = std::move(main_.front());
                main_.pop_front();
            }
            work();
            ++ran;
        }
    }

    // Runs the later work posted so far, whatever its delay.
    void runLater()
    {
        std::deque<std::pair<double, ComputerDependencies::Work>> due;
        {
            const std::lock_guard lock(mutex_);
            due.swap(later_);
        }
        for (auto& [delay, work] : due) {
            work();
        }
    }
    // The delays of the later work waiting, oldest first.
    std::vector<double> laterDelays()
    {
        const std::lock_guard lock(mutex_);
        std::vector<double> delays;
        for (const auto& [delay, work] : later_) {
            delays.push_back(delay);
        }
        return delays;
    }
    // Runs the oldest later work only.
    void runOneLater()
    {
        ComputerDependencies::Work work;
        {
            const std::lock_guard lock(mutex_);
            if (later_.empty()) {
                return;
            }
            work = std::move(later_.front().second);
            later_.pop_front();
        }
        work();
    }

private:
    std::mutex mutex_;
    std::deque<ComputerDependencies::Work> main_;
    std::deque<std::pair<double, ComputerDependencies::Work>> later_;
};

} // namespace nemi::test
