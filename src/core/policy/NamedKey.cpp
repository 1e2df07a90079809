#include "core/policy/NamedKey.h"

#include <string_view>

namespace nemi {

namespace {

struct NamedKeyRow {
    NamedKey key;
    std::u16string_view raw;
    std::u16string_view canonical;
    std::uint16_t code;
    // Accepted names after lower-casing and "-" to "_"; empty ones stand
    // for none.
    std::array<std::u16string_view, 4> names;
};

// In the order of the cases. The function keys' codes are scattered over the
// code space, as on the keyboards the codes were first given to.
const std::array<NamedKeyRow, allCases<NamedKey>.size()>& rows()
{
    static const std::array<NamedKeyRow, allCases<NamedKey>.size()> table = {{
        {NamedKey::return_, u"return", u"Return", 36, {u"return", u"enter", u"ret"}},
        {NamedKey::keypadEnter, u"keypadEnter", u"KP_Enter", 76, {u"kp_enter", u"keypad_enter", u"kpenter", u"numpad_enter"}},
        {NamedKey::tab, u"tab", u"Tab", 48, {u"tab"}},
        {NamedKey::space, u"space", u"space", 49, {u"space", u"spacebar"}},
        {NamedKey::escape, u"escape", u"Escape", 53, {u"escape", u"esc"}},
        {NamedKey::backspace, u"backspace", u"BackSpace", 51, {u"backspace", u"back_space"}},
        {NamedKey::forwardDelete, u"forwardDelete", u"Delete", 117, {u"delete", u"del", u"forwarddelete", u"forward_delete"}},
        {NamedKey::left, u"left", u"Left", 123, {u"left", u"arrowleft", u"arrow_left"}},
        {NamedKey::right, u"right", u"Right", 124, {u"right", u"arrowright", u"arrow_right"}},
        {NamedKey::up, u"up", u"Up", 126, {u"up", u"arrowup", u"arrow_up"}},
        {NamedKey::down, u"down", u"Down", 125, {u"down", u"arrowdown", u"arrow_down"}},
        {NamedKey::home, u"home", u"Home", 115, {u"home"}},
        {NamedKey::end, u"end", u"End", 119, {u"end"}},
        {NamedKey::pageUp, u"pageUp", u"Page_Up", 116, {u"page_up", u"pageup", u"prior"}},
        {NamedKey::pageDown, u"pageDown", u"Page_Down", 121, {u"page_down", u"pagedown", u"next"}},
        {NamedKey::f1, u"f1", u"F1", 122, {u"f1"}},
        {NamedKey::f2, u"f2", u"F2", 120, {u"f2"}},
        {NamedKey::f3, u"f3", u"F3", 99, {u"f3"}},
        {NamedKey::f4, u"f4", u"F4", 118, {u"f4"}},
        {NamedKey::f5, u"f5", u"F5", 96, {u"f5"}},
        {NamedKey::f6, u"f6", u"F6", 97, {u"f6"}},
        {NamedKey::f7, u"f7", u"F7", 98, {u"f7"}},
        {NamedKey::f8, u"f8", u"F8", 100, {u"f8"}},
        {NamedKey::f9, u"f9", u"F9", 101, {u"f9"}},
        {NamedKey::f10, u"f10", u"F10", 109, {u"f10"}},
        {NamedKey::f11, u"f11", u"F11", 103, {u"f11"}},
        {NamedKey::f12, u"f12", u"F12", 111, {u"f12"}},
        {NamedKey::f13, u"f13", u"F13", 105, {u"f13"}},
        {NamedKey::f14, u"f14", u"F14", 107, {u"f14"}},
        {NamedKey::f15, u"f15", u"F15", 113, {u"f15"}},
        {NamedKey::f16, u"f16", u"F16", 106, {u"f16"}},
        {NamedKey::f17, u"f17", u"F17", 64, {u"f17"}},
        {NamedKey::f18, u"f18", u"F18", 79, {u"f18"}},
        {NamedKey::f19, u"f19", u"F19", 80, {u"f19"}},
        {NamedKey::f20, u"f20", u"F20", 90, {u"f20"}},
        // The key at Insert's place on a full-size keyboard.
        {NamedKey::insert, u"insert", u"Insert", 114, {u"insert", u"ins"}},
    }};
    return table;
}

const NamedKeyRow& row(NamedKey key)
{
    return rows()[static_cast<std::size_t>(key)];
}

QString text(std::u16string_view view)
{
    return QString::fromUtf16(view.data(), static_cast<qsizetype>(view.size()));
}

} // namespace

QString rawValue(NamedKey key)
{
    return text(row(key).raw);
}

QString canonicalName(NamedKey key)
{
    return text(row(key).canonical);
}

std::uint16_t keyCode(NamedKey key)
{
    return row(key).code;
}

std::optional<NamedKey> namedKey(QStringView name)
{
    const QString wanted = name.toString().toLower().replace(QLatin1Char('-'), QLatin1Char('_'));
    for (const NamedKeyRow& entry : rows()) {
        for (const std::u16string_view accepted : entry.names) {
            if (!accepted.empty() && wanted == text(accepted)) {
                return entry.key;
            }
        }
    }
    return std::nullopt;
}

bool isFunctionKey(NamedKey key)
{
    return key >= NamedKey::f1 && key <= NamedKey::f20;
}

bool isArrow(NamedKey key)
{
    return key >= NamedKey::left && key <= NamedKey::down;
}

} // namespace nemi
