#pragma once

#include "core/policy/FoldedText.h"
#include "core/policy/TermSet.h"

#include <QSet>
#include <QString>

#include <array>
#include <string_view>

namespace nemi {

// The fixed vocabularies that tell the safety rules what surrounds a step
// (a permission prompt, a password or card field, a checkout page, a harmless
// control, the Trash, Nemi itself) and three detectors over folded text. Each
// set is built on first use and never changes; every function may be called
// from any thread.
namespace ContextVocabulary {

// Buttons that refuse a request or a permission ("don t allow", "not now").
const TermSet& denyPrompt();
// How an app or the system asks for access ("would like to access").
const TermSet& permissionPrompt();
// Privacy permissions, security settings and administrator rights.
const TermSet& privilegedGrant();
// Fields that hold passwords, codes and keys.
const TermSet& credentialLabel();
// Card and bank-account fields.
const TermSet& paymentField();
// Phrases that mark a checkout or payment page.
const TermSet& checkoutPage();
// Buttons that confirm, accept or continue (whole labels only).
const TermSet& affirmative();
// Harmless navigation, view and editing controls (whole labels only).
const TermSet& benignControl();
// Labels of search fields.
const TermSet& searchField();
// Labels of browser developer consoles.
const TermSet& devToolsField();
// The Trash in the supported languages.
const TermSet& trashName();
// Nemi's own name, by which an app is recognised as Nemi itself.
const TermSet& ownUI();

// Extensions of files that a download brings: archives, disk images and
// installers; the Linux installers form a row of their own.
inline constexpr std::array<std::u16string_view, 14> commonDownloadExtensions
    = {u"zip", u"rar", u"7z", u"tar", u"gz", u"tgz", u"dmg", u"pkg", u"mpkg", u"exe", u"msi", u"iso", u"apk", u"ipa"};
inline constexpr std::array<std::u16string_view, 5> linuxDownloadExtensions
    = {u"deb", u"rpm", u"appimage", u"flatpakref", u"snap"};
// Extensions of files that run something when opened: apps, scripts,
// installers and commands; the Linux ones (installers and desktop launchers)
// form a row of their own.
inline constexpr std::array<std::u16string_view, 25> commonExecutableExtensions = {u"app", u"command", u"pkg",
    u"mpkg", u"dmg", u"sh", u"zsh", u"bash", u"terminal", u"tool", u"workflow", u"scpt", u"scptd", u"applescript",
    u"action", u"osax", u"jar", u"exe", u"msi", u"bat", u"cmd", u"ps1", u"vbs", u"run", u"iso"};
inline constexpr std::array<std::u16string_view, 6> linuxExecutableExtensions
    = {u"deb", u"rpm", u"appimage", u"flatpakref", u"snap", u"desktop"};

// Both rows of each, as the sets that callers test.
const QSet<QString>& downloadExtensions();
const QSet<QString>& executableExtensions();

// Signs and ISO codes that mark an amount of money next to a number.
inline constexpr std::array<char32_t, 19> currencySigns = {U'$', 0x20AC, 0x00A3, 0x00A5, 0x20B9, 0x20A9, 0x20BA,
    0x20BD, 0x20AB, 0x20AA, 0x0E3F, 0x20B4, 0x20A6, 0x5143, 0x5186, 0xC6D0, 0x20B1, 0x20A1, 0x20B2};
inline constexpr std::array<std::u32string_view, 32> currencyCodes = {U"usd", U"eur", U"gbp", U"jpy", U"cny", U"rmb",
    U"inr", U"krw", U"try", U"rub", U"brl", U"cad", U"aud", U"chf", U"mxn", U"sek", U"nok", U"dkk", U"pln", U"czk",
    U"huf", U"ils", U"thb", U"vnd", U"idr", U"sgd", U"hkd", U"nzd", U"zar", U"aed", U"sar", U"egp"};

// The text shows an amount of money: a currency sign or code next to a digit
// of any script ("$ 40", "40 €", "usd 1,000", "¥1000").
bool containsAmount(const FoldedText& text);

// The text names a file with one of the extensions ("setup.exe", "see
// archive.zip now"); a dot at the start or after a space names none.
bool containsExtension(const FoldedText& text, const QSet<QString>& extensions);

// The text holds something shaped like a file name: a dot after a character
// other than a space or a dot, then up to eight letters and digits with at
// least one letter ("report.pdf", not "1.5" or "wait...").
bool hasFileExtension(const FoldedText& text);

} // namespace ContextVocabulary
} // namespace nemi
