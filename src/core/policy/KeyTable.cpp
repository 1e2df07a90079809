#include "core/policy/KeyTable.h"

#include "core/protocol/ComputerLimits.h"
#include "core/text/Graphemes.h"
#include "core/text/UnicodeScalars.h"

#include <algorithm>

namespace nemi {

std::vector<std::uint16_t> KeyPlan::modifierKeyCodes() const
{
    std::vector<std::uint16_t> codes;
    codes.reserve(modifiers.size());
    for (const KeyModifier modifier : modifiers) {
        codes.push_back(KeyTable::modifierKeyCode(modifier));
    }
    return codes;
}

namespace KeyTable {

const std::vector<KeyModifier>& pressOrder()
{
    static const std::vector<KeyModifier> order = {
        KeyModifier::ctrl, KeyModifier::alt, KeyModifier::shift, KeyModifier::cmd};
    return order;
}

std::uint16_t modifierKeyCode(KeyModifier modifier)
{
    switch (modifier) {
    case KeyModifier::shift:
        return 56;
    case KeyModifier::ctrl:
        return 59;
    case KeyModifier::alt:
        return 58;
    case KeyModifier::cmd:
        return 55;
    }
    return 0;
}

Result<KeyPlan, KeyChordError> plan(const KeyChord& chord, const KeyboardLayoutProvider& layout)
{
    std::vector<KeyModifier> held = chord.modifiers();
    KeyPlan::Key key = KeyPlan::None{};
    if (const auto& chordKey = chord.key()) {
        if (const auto named = chordKey->named()) {
            key = KeyPlan::Virtual{keyCode(*named)};
        } else {
            const QString character = *chordKey->character();
            if (const auto keystroke = layout.keystroke(character)) {
                held.insert(held.end(), keystroke->modifiers.begin(), keystroke->modifiers.end());
                key = KeyPlan::Virtual{keystroke->keyCode};
            } else if (chord.has(KeyModifier::cmd) || chord.has(KeyModifier::ctrl)) {
                return failure(QStringLiteral("that key is not on the current keyboard layout"));
            } else {
                key = KeyPlan::Unicode{character};
            }
        }
    }
    KeyPlan result;
    for (const KeyModifier modifier : pressOrder()) {
        if (std::find(held.begin(), held.end(), modifier) != held.end()) {
            result.modifiers.push_back(modifier);
        }
    }
    result.key = std::move(key);
    return result;
}

std::vector<double> holdSlices(double seconds)
{
    constexpr double negligible = 1e-9;
    // Written so that NaN holds nothing rather than looping.
    if (!(seconds > negligible)) {
        return {};
    }
    std::vector<double> slices;
    for (double rest = std::min(seconds, ComputerLimits::maxSeconds); rest > negligible; rest -= holdSlice) {
        slices.push_back(std::min(rest, holdSlice));
    }
    return slices;
}

std::vector<TypingStep> typingSteps(const QString& text, const KeyboardLayoutProvider& layout)
{
    std::vector<TypingStep> steps;
    for (const QString& character : graphemes(text)) {
        if (character == u"\n" || character == u"\r" || character == u"\r\n") {
            steps.push_back({NamedKey::return_});
        } else if (character == u"\t") {
            steps.push_back({NamedKey::tab});
        } else if (const auto keystroke
            = unicodeScalarCount(character) == 1 ? layout.keystroke(character) : std::nullopt) {
            steps.push_back({*keystroke});
        } else {
            steps.push_back({TypingStep::Unicode{character}});
        }
    }
    return steps;
}

} // namespace KeyTable
} // namespace nemi
