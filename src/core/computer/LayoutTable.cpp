#include "core/computer/LayoutTable.h"

#include "core/text/Graphemes.h"

#include <QChar>

namespace nemi {

namespace {

// Key codes 0 to 127 are the keys a table is built from.
constexpr std::uint16_t codeCount = 128;

bool isControl(const QString& character)
{
    for (const char32_t scalar : character.toStdU32String()) {
        if (QChar::category(scalar) != QChar::Other_Control) {
            return false;
        }
    }
    return true;
}

} // namespace

const std::set<std::uint16_t>& LayoutTable::keypadKeyCodes()
{
    static const std::set<std::uint16_t> codes = {
        0x41, 0x43, 0x45, 0x47, 0x4B, 0x4E, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5B, 0x5C};
    return codes;
}

LayoutTable::Table LayoutTable::build(const Translate& translate)
{
    struct Combination {
        bool shift;
        bool alt;
    };
    constexpr Combination combinations[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    Table table;
    for (const Combination combination : combinations) {
        for (std::uint16_t code = 0; code < codeCount; ++code) {
            if (keypadKeyCodes().contains(code)) {
                continue;
            }
            const std::optional<QString> text = translate(code, combination.shift, combination.alt);
            if (!text || !isOneGrapheme(*text) || isControl(*text) || table.contains(*text)) {
                continue;
            }
            LayoutKeystroke keystroke{code, {}};
            if (combination.shift) {
                keystroke.modifiers.push_back(KeyModifier::shift);
            }
            if (combination.alt) {
                keystroke.modifiers.push_back(KeyModifier::alt);
            }
            table.insert(*text, keystroke);
        }
    }
    return table;
}

std::optional<LayoutKeystroke> LayoutTable::keystroke(const Table& table, const QString& character)
{
    if (table.isEmpty()) {
        return ANSILayout().keystroke(character);
    }
    const auto found = table.constFind(character);
    return found == table.cend() ? std::nullopt : std::optional(*found);
}

} // namespace nemi
