#include "core/policy/KeyChord.h"

#include "core/protocol/ComputerLimits.h"
#include "core/text/Graphemes.h"
#include "core/text/UnicodeProperties.h"
#include "core/text/UnicodeScalars.h"

#include <QChar>
#include <QStringList>

#include <algorithm>

namespace nemi {

namespace {

// Longest piece of an outside name quoted back in a message.
constexpr qsizetype quotedNameLength = 20;

struct ModifierName {
    const char16_t* name;
    KeyModifier modifier;
};

constexpr std::array<ModifierName, 13> modifierNames = {{
    {u"shift", KeyModifier::shift},
    {u"ctrl", KeyModifier::ctrl},
    {u"control", KeyModifier::ctrl},
    {u"ctl", KeyModifier::ctrl},
    {u"alt", KeyModifier::alt},
    {u"option", KeyModifier::alt},
    {u"opt", KeyModifier::alt},
    {u"cmd", KeyModifier::cmd},
    {u"command", KeyModifier::cmd},
    {u"super", KeyModifier::cmd},
    {u"meta", KeyModifier::cmd},
    {u"win", KeyModifier::cmd},
    {u"windows", KeyModifier::cmd},
}};

struct KeysymName {
    const char16_t* name;
    char16_t character;
};

// The X11 keysym names of the punctuation keys.
constexpr std::array<KeysymName, 32> punctuationKeysyms = {{
    {u"exclam", u'!'},
    {u"quotedbl", u'"'},
    {u"numbersign", u'#'},
    {u"dollar", u'$'},
    {u"percent", u'%'},
    {u"ampersand", u'&'},
    {u"apostrophe", u'\''},
    {u"parenleft", u'('},
    {u"parenright", u')'},
    {u"asterisk", u'*'},
    {u"plus", u'+'},
    {u"comma", u','},
    {u"minus", u'-'},
    {u"period", u'.'},
    {u"slash", u'/'},
    {u"colon", u':'},
    {u"semicolon", u';'},
    {u"less", u'<'},
    {u"equal", u'='},
    {u"greater", u'>'},
    {u"question", u'?'},
    {u"at", u'@'},
    {u"bracketleft", u'['},
    {u"backslash", u'\\'},
    {u"bracketright", u']'},
    {u"asciicircum", u'^'},
    {u"underscore", u'_'},
    {u"grave", u'`'},
    {u"braceleft", u'{'},
    {u"bar", u'|'},
    {u"braceright", u'}'},
    {u"asciitilde", u'~'},
}};

std::optional<KeyModifier> modifierNamed(QStringView part)
{
    const QString lowered = part.toString().toLower();
    for (const ModifierName& entry : modifierNames) {
        if (lowered == entry.name) {
            return entry.modifier;
        }
    }
    return std::nullopt;
}

// One character that can be a key: nothing invisible, no control character
// and no lone surrogate, which no keyboard event can carry.
bool isChordCharacter(const QString& part)
{
    if (!isOneGrapheme(part)) {
        return false;
    }
    const std::u32string scalars = unicodeScalars(part);
    if (QChar::isSpace(scalars.front())) {
        return false;
    }
    return std::none_of(scalars.begin(), scalars.end(), [](char32_t scalar) {
        return QChar::category(scalar) == QChar::Other_Control || QChar::isSurrogate(scalar)
            || isDefaultIgnorable(scalar);
    });
}

std::optional<QString> punctuationNamed(QStringView part)
{
    const QString lowered = part.toString().toLower();
    for (const KeysymName& entry : punctuationKeysyms) {
        if (lowered == entry.name) {
            return QString(QChar(entry.character));
        }
    }
    return std::nullopt;
}

Result<ChordKey, KeyChordError> resolveKey(QStringView part)
{
    if (const auto named = namedKey(part)) {
        return ChordKey(*named);
    }
    const QString written = part.toString();
    if (isChordCharacter(written)) {
        return ChordKey(written);
    }
    if (auto punctuation = punctuationNamed(part)) {
        return ChordKey(std::move(*punctuation));
    }
    return failure(QStringLiteral("unknown key ") + unicodeScalarPrefix(written, quotedNameLength));
}

std::unexpected<Error> lengthFailure()
{
    return failure(QStringLiteral("key must be 1 to %1 characters").arg(ComputerLimits::maxChordLength));
}

} // namespace

QString rawValue(KeyDanger danger)
{
    switch (danger) {
    case KeyDanger::quitApp:
        return QStringLiteral("quitApp");
    case KeyDanger::trashItem:
        return QStringLiteral("trashItem");
    case KeyDanger::emptyTrash:
        return QStringLiteral("emptyTrash");
    case KeyDanger::forceQuit:
        return QStringLiteral("forceQuit");
    case KeyDanger::logOut:
        return QStringLiteral("logOut");
    case KeyDanger::lockScreen:
        return QStringLiteral("lockScreen");
    }
    return {};
}

std::optional<NamedKey> ChordKey::named() const
{
    if (const auto* key = std::get_if<NamedKey>(&m_value)) {
        return *key;
    }
    return std::nullopt;
}

std::optional<QString> ChordKey::character() const
{
    if (const auto* text = std::get_if<QString>(&m_value)) {
        return *text;
    }
    return std::nullopt;
}

KeyChord::KeyChord(std::vector<KeyModifier> modifiers, std::optional<ChordKey> key)
    : m_key(std::move(key))
{
    for (const KeyModifier modifier : allCases<KeyModifier>) {
        if (std::find(modifiers.begin(), modifiers.end(), modifier) != modifiers.end()) {
            m_modifiers.push_back(modifier);
        }
    }
}

Result<KeyChord, KeyChordError> KeyChord::parse(QStringView text)
{
    const qsizetype length = unicodeScalarCount(text);
    if (length < 1 || length > ComputerLimits::maxChordLength) {
        return lengthFailure();
    }
    QList<QStringView> parts = text.split(QLatin1Char('+'), Qt::KeepEmptyParts);
    // A key of "+" leaves two empty parts at the end ("cmd++", "+").
    const bool plusKey = parts.size() >= 2 && parts.back().isEmpty() && parts.at(parts.size() - 2).isEmpty();
    if (plusKey) {
        parts.resize(parts.size() - 2);
    }
    if (std::any_of(parts.begin(), parts.end(), [](QStringView part) { return part.isEmpty(); })) {
        return failure(QStringLiteral("key has an empty part"));
    }
    std::vector<KeyModifier> modifiers;
    std::optional<ChordKey> key;
    if (plusKey) {
        key = ChordKey(QStringLiteral("+"));
    }
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (const auto modifier = modifierNamed(parts[i])) {
            modifiers.push_back(*modifier);
            continue;
        }
        if (i + 1 < parts.size() || plusKey) {
            return failure(
                QStringLiteral("unknown modifier ") + unicodeScalarPrefix(parts[i].toString(), quotedNameLength));
        }
        auto resolved = resolveKey(parts[i]);
        NEMI_TRY(resolved);
        key = std::move(*resolved);
    }
    KeyChord chord(std::move(modifiers), std::move(key));
    // Longer spellings of the modifiers ("ctl" is "ctrl") could otherwise
    // grow a chord written at the limit past what the wire allows.
    if (unicodeScalarCount(chord.canonical()) > ComputerLimits::maxChordLength) {
        return lengthFailure();
    }
    return chord;
}

bool KeyChord::has(KeyModifier modifier) const
{
    return std::find(m_modifiers.begin(), m_modifiers.end(), modifier) != m_modifiers.end();
}

QString KeyChord::canonical() const
{
    QStringList parts;
    for (const KeyModifier modifier : m_modifiers) {
        parts.append(rawValue(modifier));
    }
    if (m_key) {
        const auto named = m_key->named();
        parts.append(named ? canonicalName(*named) : *m_key->character());
    }
    return parts.join(QLatin1Char('+'));
}

bool KeyChord::characterIs(const char* lowerLetter) const
{
    const auto character = m_key ? m_key->character() : std::nullopt;
    return character && character->toLower() == QLatin1String(lowerLetter);
}

bool KeyChord::isCapitalCharacter() const
{
    const auto character = m_key ? m_key->character() : std::nullopt;
    return character && QChar::isUpper(unicodeScalars(*character).front());
}

bool KeyChord::isNamed(NamedKey key) const
{
    return m_key && m_key->named() == key;
}

bool KeyChord::activatesFocusedControl() const
{
    return m_modifiers.empty() && (isNamed(NamedKey::return_) || isNamed(NamedKey::keypadEnter) || isNamed(NamedKey::space));
}

bool KeyChord::isPlainReturn() const
{
    return m_modifiers.empty() && (isNamed(NamedKey::return_) || isNamed(NamedKey::keypadEnter));
}

bool KeyChord::pastesClipboard() const
{
    const bool v = characterIs("v");
    const bool ctrl = has(KeyModifier::ctrl);
    const bool cmd = has(KeyModifier::cmd);
    const bool macPaste = cmd && !ctrl && v;
    const bool linuxPaste = (ctrl && !cmd && v) || (isNamed(NamedKey::insert) && has(KeyModifier::shift) && !ctrl && !cmd);
    return macPaste || linuxPaste;
}

bool KeyChord::isFocusNavigationOnly() const
{
    if (has(KeyModifier::cmd) || has(KeyModifier::ctrl) || has(KeyModifier::alt)) {
        return false;
    }
    const auto named = m_key ? m_key->named() : std::nullopt;
    if (!named) {
        return false;
    }
    switch (*named) {
    case NamedKey::tab:
    case NamedKey::escape:
    case NamedKey::home:
    case NamedKey::end:
    case NamedKey::pageUp:
    case NamedKey::pageDown:
        return true;
    default:
        return isArrow(*named) || isFunctionKey(*named);
    }
}

bool KeyChord::opensDeveloperTools() const
{
    if (isNamed(NamedKey::f12)) {
        return true;
    }
    const bool consoleLetter = characterIs("i") || characterIs("j") || characterIs("c") || characterIs("k");
    const bool shift = has(KeyModifier::shift);
    const bool ctrl = has(KeyModifier::ctrl);
    const bool alt = has(KeyModifier::alt);
    const bool cmd = has(KeyModifier::cmd);
    // Ctrl+Shift+K opens the web console on Linux, so the Ctrl+Shift row
    // takes the same letters as the Cmd+Alt one.
    return (cmd && alt && !ctrl && consoleLetter) || (cmd && shift && !alt && !ctrl && characterIs("c"))
        || (ctrl && shift && !cmd && consoleLetter);
}

bool KeyChord::isSubmitShortcut() const
{
    if ((isNamed(NamedKey::return_) || isNamed(NamedKey::keypadEnter))
        && (has(KeyModifier::cmd) || has(KeyModifier::ctrl))) {
        return true;
    }
    return characterIs("d") && has(KeyModifier::cmd) && !has(KeyModifier::ctrl) && !has(KeyModifier::alt)
        && (has(KeyModifier::shift) || isCapitalCharacter());
}

bool KeyChord::opensSelection() const
{
    return m_modifiers == std::vector{KeyModifier::cmd} && (isNamed(NamedKey::down) || characterIs("o"));
}

std::optional<KeyDanger> KeyChord::danger() const
{
    const bool shift = has(KeyModifier::shift);
    const bool ctrl = has(KeyModifier::ctrl);
    const bool alt = has(KeyModifier::alt);
    const bool deletes = isNamed(NamedKey::backspace) || isNamed(NamedKey::forwardDelete);
    if (!has(KeyModifier::cmd)) {
        // Linux's own chords: Ctrl+Q quits, and Ctrl+Alt+Delete (or the X
        // server's Ctrl+Alt+BackSpace) ends the session.
        if (ctrl && characterIs("q")) {
            return KeyDanger::quitApp;
        }
        if (ctrl && alt && deletes) {
            return KeyDanger::logOut;
        }
        return std::nullopt;
    }
    if (characterIs("q")) {
        if (shift || isCapitalCharacter()) {
            return KeyDanger::logOut;
        }
        if (ctrl) {
            return KeyDanger::lockScreen;
        }
        return alt ? std::nullopt : std::optional(KeyDanger::quitApp);
    }
    // Super+L locks the screen on Linux.
    if (characterIs("l")) {
        return KeyDanger::lockScreen;
    }
    if (m_key && m_key->character()) {
        return std::nullopt;
    }
    if (deletes) {
        return shift ? KeyDanger::emptyTrash : KeyDanger::trashItem;
    }
    if (isNamed(NamedKey::escape) && alt) {
        return KeyDanger::forceQuit;
    }
    return std::nullopt;
}

} // namespace nemi
