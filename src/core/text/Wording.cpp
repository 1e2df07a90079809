#include "core/text/Wording.h"

#include <array>

namespace nemi {

namespace {

constexpr std::array replacements{
    WordingReplacement{u"macOS needs a restart before I can see your screen.",
        u"Nemi needs a restart before I can see your screen."},
    WordingReplacement{u"macOS applies it only after Nemi restarts", u"it applies only after Nemi restarts"},
    WordingReplacement{u"Control, Option, Command, period", u"Control, Alt, Super, period"},
    WordingReplacement{u"Control-Option-Command-period", u"Ctrl+Alt+Super+period"},
    WordingReplacement{u", and macOS will ask too", u""},
    WordingReplacement{u"Use the menu bar cat", u"Use the tray cat"},
    WordingReplacement{u"live up top.", u"live in the tray."},
    WordingReplacement{u"System Settings, Privacy & Security", u"Settings"},
    WordingReplacement{u"resolution or Space)", u"resolution or workspace)"},
    WordingReplacement{u"Current Space only.", u"Current workspace only."},
    WordingReplacement{u"System Settings", u"Settings"},
    WordingReplacement{u"this Mac", u"this computer"},
    WordingReplacement{u"Keychain", u"the keyring"},
    WordingReplacement{u"Finder", u"Files"},
    WordingReplacement{u"Mac", u"computer"},
    // Command with Control is Super, as the menus write it.
    WordingReplacement{u"\u2303\u2325\u2318", u"Ctrl+Alt+Super+"},
    WordingReplacement{u"\u2318", u"Ctrl+"},
    WordingReplacement{u"\u2303", u"Ctrl+"},
    WordingReplacement{u"\u2325", u"Alt+"},
};

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber();
}

// Whether name stands at index as a whole word: a name's letter or digit at
// either end must not run on into a neighbouring letter or digit.
bool matchesAt(QStringView text, qsizetype index, QStringView name)
{
    if (!text.sliced(index).startsWith(name)) {
        return false;
    }
    if (isWordCharacter(name.front()) && index > 0 && isWordCharacter(text.at(index - 1))) {
        return false;
    }
    const qsizetype end = index + name.size();
    return !(isWordCharacter(name.back()) && end < text.size() && isWordCharacter(text.at(end)));
}

} // namespace

std::span<const WordingReplacement> Wording::table()
{
    return replacements;
}

QString Wording::forLinux(QStringView fixedText)
{
    QString result;
    result.reserve(fixedText.size());
    qsizetype index = 0;
    while (index < fixedText.size()) {
        const WordingReplacement* found = nullptr;
        for (const WordingReplacement& entry : replacements) {
            if (matchesAt(fixedText, index, entry.macOS)) {
                found = &entry;
                break;
            }
        }
        if (found) {
            result += found->replacement;
            index += found->macOS.size();
        } else {
            result += fixedText.at(index);
            ++index;
        }
    }
    return result;
}

} // namespace nemi
