// Feeds arbitrary text to the key chord parser and the key table. A chord
// that parses reads back as itself from its canonical spelling, which stays
// within the wire's 64 scalars; every question asked of it answers; its plan
// on the US layout fails only for Cmd or Ctrl with a character the layout
// lacks and holds its modifiers in press order; typing the text gives one
// step per user-perceived character; and a hold of any length is cut into
// slices of at most 0.05 s that add up to at most 10 s. The first byte picks
// how the rest is read: even as UTF-8, odd as UTF-16, which lets lone
// surrogates through as the network's JSON can.
#include "FuzzInput.h"
#include "core/policy/KeyTable.h"
#include "core/text/Graphemes.h"
#include "core/text/UnicodeScalars.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace nemi;
    using fuzz::check;
    if (size < 1) {
        return 0;
    }
    const char* rest = reinterpret_cast<const char*>(data + 1);
    const auto length = static_cast<qsizetype>(size - 1);
    QString text;
    if ((data[0] & 1) == 0) {
        text = QString::fromUtf8(rest, length);
    } else {
        text.resize(length / 2);
        std::memcpy(text.data(), rest, static_cast<std::size_t>(text.size()) * sizeof(char16_t));
    }

    const ANSILayout layout;
    const auto chord = KeyChord::parse(text);
    if (!chord) {
        check(!chord.error().message.isEmpty());
    } else {
        const QString canonical = chord->canonical();
        const qsizetype scalars = unicodeScalarCount(canonical);
        check(scalars >= 1 && scalars <= 64);
        const auto again = KeyChord::parse(canonical);
        check(again && *again == *chord && again->canonical() == canonical);
        (void)chord->activatesFocusedControl();
        (void)chord->isPlainReturn();
        (void)chord->pastesClipboard();
        (void)chord->isFocusNavigationOnly();
        (void)chord->opensDeveloperTools();
        (void)chord->isSubmitShortcut();
        (void)chord->opensSelection();
        (void)chord->danger();
        const auto plan = KeyTable::plan(*chord, layout);
        if (!plan) {
            check(chord->key() && chord->key()->character()
                && (chord->has(KeyModifier::cmd) || chord->has(KeyModifier::ctrl)));
        } else {
            const auto& order = KeyTable::pressOrder();
            std::vector<KeyModifier> inOrder;
            std::copy_if(order.begin(), order.end(), std::back_inserter(inOrder), [&](KeyModifier modifier) {
                return std::find(plan->modifiers.begin(), plan->modifiers.end(), modifier) != plan->modifiers.end();
            });
            check(inOrder == plan->modifiers && plan->modifierKeyCodes().size() == plan->modifiers.size());
        }
    }

    check(KeyTable::typingSteps(text, layout).size() == graphemes(text).size());

    if (size >= 1 + sizeof(double)) {
        double seconds = 0;
        std::memcpy(&seconds, rest, sizeof seconds);
        const auto slices = KeyTable::holdSlices(seconds);
        check(slices.size() <= 200);
        check(std::all_of(slices.begin(), slices.end(), [](double slice) { return slice > 0 && slice <= 0.05; }));
        check(std::accumulate(slices.begin(), slices.end(), 0.0) <= 10.0 + 1e-9);
    }
    return 0;
}
