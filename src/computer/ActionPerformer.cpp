#include "computer/ActionPerformer.h"

#include "core/Overloaded.h"
#include "core/Result.h"
#include "core/computer/WaitSlicer.h"
#include "core/policy/KeyTable.h"
#include "core/policy/TypedTextClassifier.h"

#include <algorithm>
#include <cmath>
#include <expected>
#include <utility>

namespace nemi {

namespace {

using Outcome = ActionPerformer::Outcome;
using Flags = InputSynth::Flags;
// Going on, or stopped early with the step's outcome.
using Go = std::expected<void, Outcome>;

std::unexpected<Outcome> stop(Outcome outcome)
{
    return std::unexpected(std::move(outcome));
}

Flags flagsOf(const std::vector<KeyModifier>& modifiers)
{
    return Flags(modifiers.begin(), modifiers.end());
}

} // namespace

// One call's input: what it pressed and has not let go, oldest first. Only
// the performing thread touches it.
class ActionPerformer::Run {
public:
    Run(ActionPerformer& performer, std::shared_ptr<CancelToken> cancel, MayPress mayPress)
        : p_(performer)
        , input_(*performer.input_)
        , t_(performer.timing_)
        , cancel_(std::move(cancel))
        , mayPress_(std::move(mayPress))
    {
    }

    Go step(const ComputerAction& action, const std::vector<GlobalPoint>& points);
    Go paste(const QString& text);
    // Lets go of everything the run still holds, keys first, each without
    // flags, the last pressed first.
    void releaseEverything();

private:
    Go checkCancelled();
    Go pause(double seconds);

    Go glide(GlobalPoint target, std::optional<PointerButton> dragging, const Flags& flags,
        std::optional<double> minDuration, int minSteps);
    // Glides to the point and rests there; without one, stays where the
    // pointer is. Where the step acts.
    std::expected<GlobalPoint, Outcome> arrive(std::optional<GlobalPoint> at);
    Go click(ClickKind kind, std::optional<GlobalPoint> at, const Flags& flags);
    Go drag(GlobalPoint from, GlobalPoint to, const Flags& flags);
    Go mouseDown();
    void mouseUp();
    Go scroll(ScrollDirection direction, std::int64_t amount, std::optional<GlobalPoint> at, const Flags& flags);
    Go wait(double seconds);

    std::expected<KeyPlan, Outcome> plan(const QString& chord);
    Go type(const QString& text);
    Go key(const QString& chord, std::int64_t times);
    Go holdKey(const QString& chord, double seconds);

    Go pressModifiers(const std::vector<KeyModifier>& modifiers);
    void releaseModifiers();
    void pressKey(std::uint16_t code, const Flags& flags);
    void releaseKey(std::uint16_t code, const Flags& flags);
    void pressButton(PointerButton button, GlobalPoint at, int clickState, const Flags& flags);
    void releaseButton(PointerButton button, GlobalPoint at, int clickState, const Flags& flags);
    // Left while the held input has it: moves then drag.
    std::optional<PointerButton> draggingButton() const;

    ActionPerformer& p_;
    InputSynth& input_;
    const PerformTiming& t_;
    const std::shared_ptr<CancelToken> cancel_;
    const MayPress mayPress_;
    std::vector<PointerButton> buttons_;
    std::vector<std::pair<std::uint16_t, Flags>> keys_;
    std::vector<KeyModifier> modifiersDown_;
};

Go ActionPerformer::Run::checkCancelled()
{
    if (cancel_->isCancelled()) {
        return stop(Outcome::cancelled());
    }
    return {};
}

Go ActionPerformer::Run::pause(double seconds)
{
    NEMI_TRY(checkCancelled());
    if (seconds > 0 && p_.clock_->wait(*cancel_, seconds)) {
        return stop(Outcome::cancelled());
    }
    return {};
}

std::optional<PointerButton> ActionPerformer::Run::draggingButton() const
{
    return p_.held_.holds(HeldInput::Item::button(PointerButton::left)) ? std::optional(PointerButton::left)
                                                                        : std::nullopt;
}

void ActionPerformer::Run::pressKey(std::uint16_t code, const Flags& flags)
{
    // Noted before it is sent, forgotten after its release is: the held
    // input always holds at least what is down.
    p_.held_.pressed(HeldInput::Item::key(code));
    keys_.emplace_back(code, flags);
    input_.key(code, true, flags);
}

void ActionPerformer::Run::releaseKey(std::uint16_t code, const Flags& flags)
{
    input_.key(code, false, flags);
    p_.held_.released(HeldInput::Item::key(code));
    const auto last = std::ranges::find(keys_.rbegin(), keys_.rend(), code, [](const auto& key) { return key.first; });
    if (last != keys_.rend()) {
        keys_.erase(std::next(last).base());
    }
}

void ActionPerformer::Run::pressButton(PointerButton button, GlobalPoint at, int clickState, const Flags& flags)
{
    p_.held_.pressed(HeldInput::Item::button(button));
    buttons_.push_back(button);
    input_.mouseButton(button, true, at, clickState, flags);
}

void ActionPerformer::Run::releaseButton(PointerButton button, GlobalPoint at, int clickState, const Flags& flags)
{
    input_.mouseButton(button, false, at, clickState, flags);
    p_.held_.released(HeldInput::Item::button(button));
    const auto last = std::ranges::find(buttons_.rbegin(), buttons_.rend(), button);
    if (last != buttons_.rend()) {
        buttons_.erase(std::next(last).base());
    }
}

Go ActionPerformer::Run::pressModifiers(const std::vector<KeyModifier>& modifiers)
{
    for (const KeyModifier modifier : KeyTable::pressOrder()) {
        if (std::ranges::find(modifiers, modifier) == modifiers.end()) {
            continue;
        }
        NEMI_TRY(checkCancelled());
        modifiersDown_.push_back(modifier);
        pressKey(KeyTable::modifierKeyCode(modifier), flagsOf(modifiersDown_));
    }
    return {};
}

void ActionPerformer::Run::releaseModifiers()
{
    // Each key-up carries the modifiers still down.
    while (!modifiersDown_.empty()) {
        const KeyModifier modifier = modifiersDown_.back();
        modifiersDown_.pop_back();
        releaseKey(KeyTable::modifierKeyCode(modifier), flagsOf(modifiersDown_));
    }
}

void ActionPerformer::Run::releaseEverything()
{
    for (auto key = keys_.rbegin(); key != keys_.rend(); ++key) {
        input_.key(key->first, false, {});
        p_.held_.released(HeldInput::Item::key(key->first));
    }
    keys_.clear();
    modifiersDown_.clear();
    for (auto button = buttons_.rbegin(); button != buttons_.rend(); ++button) {
        input_.mouseButton(*button, false, input_.location(), 1, {});
        p_.held_.released(HeldInput::Item::button(*button));
    }
    buttons_.clear();
}

Go ActionPerformer::Run::glide(GlobalPoint target, std::optional<PointerButton> dragging, const Flags& flags,
    std::optional<double> minDuration, int minSteps)
{
    const GlobalPoint start = input_.location();
    const Vec2 offset{target.x - start.x, target.y - start.y};
    const double distance = offset.length();
    const std::optional<PointerButton> button = dragging ? dragging : draggingButton();
    if (distance < 0.5 && !minDuration) {
        NEMI_TRY(checkCancelled());
        input_.mouseMove(target, button, flags);
        return {};
    }
    // 0.15 s and 1 s per 8000 points, at most 0.25 s, unless asked for longer.
    const double duration = std::max(std::min(t_.glideMin + distance / 8000, t_.glideMax), minDuration.value_or(0));
    const int steps = std::max({static_cast<int>(std::round(duration * t_.glideHz)), minSteps, 1});
    const double interval = duration / steps;
    for (int i = 1; i <= steps; ++i) {
        NEMI_TRY(checkCancelled());
        const double t = static_cast<double>(i) / steps;
        // Eased in and out: slow at both ends.
        const double eased = t < 0.5 ? 2 * t * t : 1 - (2 - 2 * t) * (2 - 2 * t) / 2;
        const GlobalPoint at = i == steps ? target
                                          : GlobalPoint{start.x + offset.x * eased, start.y + offset.y * eased};
        input_.mouseMove(at, button, flags);
        NEMI_TRY(pause(interval));
    }
    return {};
}

std::expected<GlobalPoint, Outcome> ActionPerformer::Run::arrive(std::optional<GlobalPoint> at)
{
    if (!at) {
        return input_.location();
    }
    NEMI_TRY(glide(*at, std::nullopt, {}, std::nullopt, 2));
    NEMI_TRY(pause(t_.dwell));
    return *at;
}

Go ActionPerformer::Run::click(ClickKind kind, std::optional<GlobalPoint> at, const Flags& flags)
{
    const std::expected<GlobalPoint, Outcome> arrived = arrive(at);
    NEMI_TRY(arrived);
    const GlobalPoint point = *arrived;
    NEMI_TRY(checkCancelled());
    input_.mouseMove(point, std::nullopt, flags);
    std::vector<KeyModifier> modifiers(flags.begin(), flags.end());
    NEMI_TRY(pressModifiers(modifiers));
    const PointerButton button = kind == ClickKind::right ? PointerButton::right
        : kind == ClickKind::middle                       ? PointerButton::middle
                                                          : PointerButton::left;
    const int count = kind == ClickKind::double_ ? 2 : kind == ClickKind::triple ? 3 : 1;
    for (int n = 1; n <= count; ++n) {
        NEMI_TRY(checkCancelled());
        if (!mayPress_(point)) {
            return stop(Outcome::refusedTarget());
        }
        pressButton(button, point, n, flags);
        NEMI_TRY(pause(t_.clickHold));
        releaseButton(button, point, n, flags);
        if (n < count) {
            NEMI_TRY(pause(t_.multiClickGap));
        }
    }
    releaseModifiers();
    return {};
}

Go ActionPerformer::Run::drag(GlobalPoint from, GlobalPoint to, const Flags& flags)
{
    NEMI_TRY(arrive(from));
    NEMI_TRY(pressModifiers(std::vector<KeyModifier>(flags.begin(), flags.end())));
    NEMI_TRY(checkCancelled());
    if (!mayPress_(from)) {
        return stop(Outcome::refusedTarget());
    }
    pressButton(PointerButton::left, from, 1, flags);
    NEMI_TRY(pause(t_.clickHold));
    // 0.25 s to 1 s, and at least one move per 15 points.
    const double distance = Vec2{to.x - from.x, to.y - from.y}.length();
    const int steps = std::max(t_.dragMinSteps, static_cast<int>(distance / 15));
    const double minDuration = std::max(t_.dragMinDuration, std::min(distance / 1500, 1.0));
    NEMI_TRY(glide(to, PointerButton::left, flags, minDuration, steps));
    NEMI_TRY(pause(t_.dwell));
    releaseButton(PointerButton::left, to, 1, flags);
    releaseModifiers();
    return {};
}

Go ActionPerformer::Run::mouseDown()
{
    NEMI_TRY(checkCancelled());
    const GlobalPoint point = input_.location();
    if (!mayPress_(point)) {
        return stop(Outcome::refusedTarget());
    }
    // The one press that outlives its step: only the held input has it.
    const HeldInput::Item left = HeldInput::Item::button(PointerButton::left);
    p_.held_.pressed(left);
    input_.mouseButton(PointerButton::left, true, point, 1, {});
    // A stop that came after the check may have let go of everything held
    // before this press was noted, or before it was sent.
    if (cancel_->isCancelled()) {
        input_.mouseButton(PointerButton::left, false, point, 1, {});
        p_.held_.released(left);
        return stop(Outcome::cancelled());
    }
    return {};
}

void ActionPerformer::Run::mouseUp()
{
    const HeldInput::Item left = HeldInput::Item::button(PointerButton::left);
    if (!p_.held_.holds(left)) {
        return;
    }
    input_.mouseButton(PointerButton::left, false, input_.location(), 1, {});
    p_.held_.released(left);
}

Go ActionPerformer::Run::scroll(
    ScrollDirection direction, std::int64_t amount, std::optional<GlobalPoint> at, const Flags& flags)
{
    const std::expected<GlobalPoint, Outcome> arrived = arrive(at);
    NEMI_TRY(arrived);
    const GlobalPoint point = *arrived;
    const int sign = direction == ScrollDirection::up || direction == ScrollDirection::left ? 1 : -1;
    const bool vertical = direction == ScrollDirection::up || direction == ScrollDirection::down;
    // Amounts come bounded from the parser; the product cannot overflow.
    for (std::int64_t rest = std::max<std::int64_t>(amount, 0) * t_.pixelsPerScrollClick; rest >= 1;) {
        NEMI_TRY(checkCancelled());
        const int chunk = static_cast<int>(std::min<std::int64_t>(rest, t_.scrollChunk));
        input_.scroll(vertical ? sign * chunk : 0, vertical ? 0 : sign * chunk, point, flags);
        rest -= chunk;
        NEMI_TRY(pause(t_.scrollGap));
    }
    return {};
}

Go ActionPerformer::Run::wait(double seconds)
{
    for (const double slice : WaitSlicer::slices(seconds)) {
        NEMI_TRY(pause(slice));
    }
    return {};
}

std::expected<KeyPlan, Outcome> ActionPerformer::Run::plan(const QString& chord)
{
    const Result<KeyChord, KeyChordError> parsed = KeyChord::parse(chord);
    if (!parsed) {
        return std::unexpected(Outcome::invalid(parsed.error().message));
    }
    Result<KeyPlan, KeyChordError> planned = KeyTable::plan(*parsed, *p_.layout_);
    if (!planned) {
        return std::unexpected(Outcome::invalid(planned.error().message));
    }
    return std::move(*planned);
}

Go ActionPerformer::Run::type(const QString& text)
{
    for (const TypingStep& step : KeyTable::typingSteps(text, *p_.layout_)) {
        NEMI_TRY(checkCancelled());
        // The layout's modifiers ride on the key as flags; no modifier key
        // goes down.
        std::visit(Overloaded{
                       [&](const LayoutKeystroke& keystroke) {
                           const Flags flags = flagsOf(keystroke.modifiers);
                           pressKey(keystroke.keyCode, flags);
                           releaseKey(keystroke.keyCode, flags);
                       },
                       [&](NamedKey named) {
                           pressKey(keyCode(named), {});
                           releaseKey(keyCode(named), {});
                       },
                       [&](const TypingStep::Unicode& unicode) { input_.typeUnicode(unicode.text, {}); },
                   },
            step.value);
        NEMI_TRY(pause(t_.jitter(t_.typeGap)));
    }
    return {};
}

Go ActionPerformer::Run::paste(const QString& text)
{
    if (!p_.keeper_->write(text, t_.pasteRestoreDelay)) {
        return stop(Outcome::failed(QStringLiteral("the text could not be put on the clipboard")));
    }
    NEMI_TRY(checkCancelled());
    const std::expected<KeyPlan, Outcome> planned = plan(QString::fromLatin1(pasteChord));
    NEMI_TRY(planned);
    NEMI_TRY(pressModifiers(planned->modifiers));
    NEMI_TRY(checkCancelled());
    // With ctrl in the chord, a layout without the letter fails the plan:
    // the key is always one of the keyboard's.
    if (const auto* key = std::get_if<KeyPlan::Virtual>(&planned->key)) {
        const Flags flags = flagsOf(planned->modifiers);
        pressKey(key->keyCode, flags);
        releaseKey(key->keyCode, flags);
    }
    releaseModifiers();
    return pause(t_.pasteSettle);
}

Go ActionPerformer::Run::key(const QString& chord, std::int64_t times)
{
    const std::expected<KeyPlan, Outcome> planned = plan(chord);
    NEMI_TRY(planned);
    const Flags flags = flagsOf(planned->modifiers);
    const std::int64_t count = std::max<std::int64_t>(times, 1);
    for (std::int64_t n = 1; n <= count; ++n) {
        NEMI_TRY(checkCancelled());
        NEMI_TRY(pressModifiers(planned->modifiers));
        NEMI_TRY(checkCancelled());
        NEMI_TRY(std::visit(Overloaded{
                                [&](const KeyPlan::Virtual& key) -> Go {
                                    pressKey(key.keyCode, flags);
                                    releaseKey(key.keyCode, flags);
                                    return {};
                                },
                                [&](const KeyPlan::Unicode& unicode) -> Go {
                                    input_.typeUnicode(unicode.text, flags);
                                    return {};
                                },
                                [&](const KeyPlan::None&) { return pause(t_.keyHold); },
                            },
            planned->key));
        releaseModifiers();
        if (n < count) {
            NEMI_TRY(pause(t_.keyGap));
        }
    }
    return {};
}

Go ActionPerformer::Run::holdKey(const QString& chord, double seconds)
{
    const std::expected<KeyPlan, Outcome> planned = plan(chord);
    NEMI_TRY(planned);
    NEMI_TRY(pressModifiers(planned->modifiers));
    NEMI_TRY(checkCancelled());
    const Flags flags = flagsOf(planned->modifiers);
    const auto* key = std::get_if<KeyPlan::Virtual>(&planned->key);
    if (key) {
        pressKey(key->keyCode, flags);
    } else if (const auto* unicode = std::get_if<KeyPlan::Unicode>(&planned->key)) {
        input_.typeUnicode(unicode->text, flags);
    }
    for (const double slice : KeyTable::holdSlices(seconds)) {
        NEMI_TRY(pause(slice));
    }
    if (key) {
        releaseKey(key->keyCode, flags);
    }
    releaseModifiers();
    return {};
}

Go ActionPerformer::Run::step(const ComputerAction& action, const std::vector<GlobalPoint>& points)
{
    const auto pointAt = [&](const std::optional<PixelPoint>& named) {
        return named ? std::optional(points[0]) : std::nullopt;
    };
    return std::visit(
        Overloaded{
            [](const ComputerAction::Screenshot&) -> Go { return {}; },
            [](const ComputerAction::Zoom&) -> Go { return {}; },
            [](const ComputerAction::CursorPosition&) -> Go { return {}; },
            [&](const ComputerAction::MouseMove&) -> Go {
                NEMI_TRY(arrive(points[0]));
                return {};
            },
            [&](const ComputerAction::Click& click) {
                return this->click(click.kind, pointAt(click.at), flagsOf(click.modifiers));
            },
            [&](const ComputerAction::Drag& drag) { return this->drag(points[0], points[1], flagsOf(drag.modifiers)); },
            [&](const ComputerAction::Scroll& scroll) {
                return this->scroll(scroll.direction, scroll.amount, pointAt(scroll.at), flagsOf(scroll.modifiers));
            },
            [&](const ComputerAction::Type& type) {
                return TypedTextClassifier::usesPastePath(type.text) ? paste(type.text) : this->type(type.text);
            },
            [&](const ComputerAction::Key& key) { return this->key(key.chord, key.times); },
            [&](const ComputerAction::HoldKey& hold) { return holdKey(hold.chord, hold.seconds); },
            [&](const ComputerAction::Wait& wait) { return this->wait(wait.seconds); },
            [&](const ComputerAction::MouseDown&) { return mouseDown(); },
            [&](const ComputerAction::MouseUp&) -> Go {
                mouseUp();
                return {};
            },
        },
        action.value);
}

ActionPerformer::ActionPerformer(std::shared_ptr<InputSynth> input, std::shared_ptr<ComputerClock> clock,
    HeldInput& held, std::shared_ptr<KeyboardLayoutProvider> layout, std::shared_ptr<Pasteboarding> pasteboard,
    PasteboardKeeper::Later later, PerformTiming timing)
    : input_(std::move(input))
    , clock_(std::move(clock))
    , held_(held)
    , layout_(std::move(layout))
    , keeper_(std::make_shared<PasteboardKeeper>(std::move(pasteboard), std::move(later)))
    , timing_(std::move(timing))
{
}

ActionPerformer::Outcome ActionPerformer::perform(const ComputerAction& action, const std::vector<GlobalPoint>& points,
    const std::shared_ptr<CancelToken>& cancel, const MayPress& mayPress)
{
    if (points.size() < action.points().size()) {
        return Outcome::invalid(QStringLiteral("the step's points were not all mapped to the screen"));
    }
    Run run(*this, cancel ? cancel : std::make_shared<CancelToken>(), mayPress);
    const Go go = run.step(action, points);
    run.releaseEverything();
    return go ? Outcome::done() : go.error();
}

ActionPerformer::Outcome ActionPerformer::paste(const QString& text, const std::shared_ptr<CancelToken>& cancel)
{
    Run run(*this, cancel ? cancel : std::make_shared<CancelToken>(), [](GlobalPoint) { return true; });
    const Go go = run.paste(text);
    run.releaseEverything();
    return go ? Outcome::done() : go.error();
}

} // namespace nemi
