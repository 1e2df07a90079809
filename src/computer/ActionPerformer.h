#pragma once

#include "computer/PasteboardKeeper.h"
#include "computer/PerformTiming.h"
#include "core/policy/KeyboardLayout.h"
#include "core/protocol/ComputerAction.h"
#include "core/system/GlobalSpace.h"
#include "platform/CancelToken.h"
#include "platform/ComputerClock.h"
#include "platform/InputSynth.h"
#include "platform/Pasteboarding.h"
#include "tools/HeldInput.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace nemi {

// Turns one computer-use step into timed synthetic input: the pointer glides
// to its target on an eased path and rests, modifiers go down in a fixed
// order, the button is held briefly, and everything comes up in reverse;
// text is typed key by key, or pasted through the clipboard when long, and
// chords are pressed or held. Every press is noted in the step's own lists
// and in the shared held input, so whatever is still down is let go at the
// end of the step, or by a stop from another thread. Every pause is a wait
// on the clock that the call's cancel token ends at once.
//
// Threads: perform and paste block the executor for the step's length; the
// token may be cancelled from any thread.
class ActionPerformer {
public:
    // How a step ended.
    struct Outcome {
        enum class Kind {
            done,
            cancelled,     // the token was cancelled
            refusedTarget, // mayPress refused a press point
            invalid,       // a chord that cannot be read or pressed on this keyboard
            failed,        // the text could not be put on the clipboard
        };
        Kind kind = Kind::done;
        QString message; // why, for invalid and failed

        static Outcome done() { return {Kind::done, {}}; }
        static Outcome cancelled() { return {Kind::cancelled, {}}; }
        static Outcome refusedTarget() { return {Kind::refusedTarget, {}}; }
        static Outcome invalid(QString message) { return {Kind::invalid, std::move(message)}; }
        static Outcome failed(QString message) { return {Kind::failed, std::move(message)}; }

        bool operator==(const Outcome&) const = default;
    };
    // Whether a press may land at a point.
    using MayPress = std::function<bool(GlobalPoint)>;

    // The chord that pastes in the apps of this desktop.
    static constexpr const char* pasteChord = "ctrl+v";

    ActionPerformer(std::shared_ptr<InputSynth> input, std::shared_ptr<ComputerClock> clock, HeldInput& held,
        std::shared_ptr<KeyboardLayoutProvider> layout, std::shared_ptr<Pasteboarding> pasteboard,
        PasteboardKeeper::Later later, PerformTiming timing);

    // Performs the step at its mapped points (one per pixel point of the
    // action, in its order: a drag's start, then its end).
    Outcome perform(const ComputerAction& action, const std::vector<GlobalPoint>& points,
        const std::shared_ptr<CancelToken>& cancel, const MayPress& mayPress);
    // Pastes the text with the paste chord; the clipboard's contents come
    // back later.
    Outcome paste(const QString& text, const std::shared_ptr<CancelToken>& cancel);

    const PerformTiming& timing() const { return timing_; }

private:
    class Run;

    const std::shared_ptr<InputSynth> input_;
    const std::shared_ptr<ComputerClock> clock_;
    HeldInput& held_;
    const std::shared_ptr<KeyboardLayoutProvider> layout_;
    const std::shared_ptr<PasteboardKeeper> keeper_;
    const PerformTiming timing_;
};

} // namespace nemi
