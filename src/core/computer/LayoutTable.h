#pragma once

#include "core/policy/KeyboardLayout.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>

namespace nemi {

// Which key and modifiers give each character of a keyboard layout, built
// from what each key gives: the rule is the same whatever the layout's data
// is read from. Pure.
namespace LayoutTable {

using Table = QHash<QString, LayoutKeystroke>;
// What a key code gives with shift and with the third-level modifier (AltGr;
// the `alt` of the plans); none for a key that gives no text (or only
// starts a dead-key sequence).
using Translate = std::function<std::optional<QString>(std::uint16_t code, bool shift, bool alt)>;

// The numeric keypad's keys, which never enter a table: their digits and
// signs are typed on the main keys.
const std::set<std::uint16_t>& keypadKeyCodes();

// The first of plain, shift, alt and shift with alt that gives a character
// wins, and within one of them the lowest key code. Only texts of exactly
// one character enter, never control characters; no character is mapped
// with ctrl or cmd.
Table build(const Translate& translate);

// The table's keystroke for a character; an empty table (no layout could be
// read) answers with the built-in US layout, a full one never does.
std::optional<LayoutKeystroke> keystroke(const Table& table, const QString& character);

} // namespace LayoutTable
} // namespace nemi
