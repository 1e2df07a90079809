#include "core/policy/KeyChord.h"

#include <QString>

#include <gtest/gtest.h>

#include <optional>

namespace nemi {
namespace {

using M = KeyModifier;

KeyChord chord(const char* text)
{
    const auto parsed = KeyChord::parse(QString::fromUtf8(text));
    EXPECT_TRUE(parsed.has_value()) << text << ": " << (parsed ? "" : parsed.error().message.toStdString());
    return parsed.value_or(KeyChord({}, std::nullopt));
}

TEST(KeyChordTest, ParsesNamesModifiersAndCharactersToOneCanonicalSpelling)
{
    {
        struct Case {
            const char* text;
            std::vector<KeyModifier> modifiers;
            std::optional<ChordKey> key;
            const char* canonical;
        };
        const Case cases[] = {
            {"Return", {}, NamedKey::return_, "Return"},
            {"enter", {}, NamedKey::return_, "Return"},
            {"RET", {}, NamedKey::return_, "Return"},
            {"return", {}, NamedKey::return_, "Return"},
            {"ctrl+shift+Tab", {M::shift, M::ctrl}, NamedKey::tab, "shift+ctrl+Tab"},
            {"shift+ctrl+shift+tab", {M::shift, M::ctrl}, NamedKey::tab, "shift+ctrl+Tab"},
            {"cmd++", {M::cmd}, ChordKey(QStringLiteral("+")), "cmd++"},
            {"+", {}, ChordKey(QStringLiteral("+")), "+"},
            {"cmd+plus", {M::cmd}, ChordKey(QStringLiteral("+")), "cmd++"},
            {"cmd+shift", {M::shift, M::cmd}, std::nullopt, "shift+cmd"},
            {"KP-Enter", {}, NamedKey::keypadEnter, "KP_Enter"},
            {"super+l", {M::cmd}, ChordKey(QStringLiteral("l")), "cmd+l"},
            {"Control+Option+Command+Prior", {M::ctrl, M::alt, M::cmd}, NamedKey::pageUp, "ctrl+alt+cmd+Page_Up"},
            {"win+meta+del", {M::cmd}, NamedKey::forwardDelete, "cmd+Delete"},
            {"ctl+opt+A", {M::ctrl, M::alt}, ChordKey(QStringLiteral("A")), "ctrl+alt+A"},
            {"f12", {}, NamedKey::f12, "F12"},
            {"shift+Insert", {M::shift}, NamedKey::insert, "shift+Insert"},
            {"alt+bracketleft", {M::alt}, ChordKey(QStringLiteral("[")), "alt+["},
            {"cmd+-", {M::cmd}, ChordKey(QStringLiteral("-")), "cmd+-"},
            // One user-perceived character: a letter with a combining accent.
            {"alt+e\xcc\x81", {M::alt}, ChordKey(QString::fromUtf8("e\xcc\x81")), "alt+e\xcc\x81"},
            {"\xc3\xa9", {}, ChordKey(QString::fromUtf8("\xc3\xa9")), "\xc3\xa9"},
        };
        for (const Case& c : cases) {
            const auto parsed = KeyChord::parse(QString::fromUtf8(c.text));
            ASSERT_TRUE(parsed.has_value()) << c.text << ": " << parsed.error().message.toStdString();
            EXPECT_EQ(parsed->modifiers(), c.modifiers) << c.text;
            EXPECT_EQ(parsed->key(), c.key) << c.text;
            EXPECT_EQ(parsed->canonical(), QString::fromUtf8(c.canonical)) << c.text;
            EXPECT_EQ(KeyChord::parse(parsed->canonical()), parsed) << c.text;
        }
        EXPECT_EQ(chord("cmd+plus"), chord("cmd++"));
    }
    {
        EXPECT_EQ(allCases<NamedKey>.size(), 36u);
        EXPECT_EQ(keyCode(NamedKey::f12), 111);
        EXPECT_EQ(keyCode(NamedKey::return_), 36);
        EXPECT_EQ(keyCode(NamedKey::f17), 64);
        EXPECT_EQ(canonicalName(NamedKey::pageDown), QStringLiteral("Page_Down"));
        EXPECT_EQ(rawValue(NamedKey::return_), QStringLiteral("return"));
        EXPECT_EQ(fromRaw<NamedKey>(u"keypadEnter"), NamedKey::keypadEnter);
        EXPECT_EQ(fromRaw<NamedKey>(u"Return"), std::nullopt);
        EXPECT_EQ(fromRaw<KeyDanger>(u"lockScreen"), KeyDanger::lockScreen);
        // Every key reads back from its own spelling and its case name.
        for (const NamedKey key : allCases<NamedKey>) {
            EXPECT_EQ(namedKey(canonicalName(key)), key) << canonicalName(key).toStdString();
            EXPECT_EQ(KeyChord::parse(canonicalName(key))->key(), std::optional<ChordKey>(key));
        }
    }
}

TEST(KeyChordTest, RefusesWithAMessageForTheModel)
{
    const QString limit = QStringLiteral("key must be 1 to 64 characters");
    struct Case {
        QString text;
        QString message;
    };
    const Case cases[] = {
        {QString(), limit},
        {QString(65, QLatin1Char('a')), limit},
        // 65 scalars of which 64 are above the basic plane are 130 UTF-16 units.
        {QString::fromUcs4(std::u32string(65, U'\U0001F600').c_str()), limit},
        // Written at the limit with short modifier names, it spells longer.
        {QStringLiteral("ctl+opt+win+shift+") + QStringLiteral("e") + QString(45, QChar(0x0301)), limit},
        {QStringLiteral("cmd+"), QStringLiteral("key has an empty part")},
        {QStringLiteral("++"), QStringLiteral("key has an empty part")},
        {QStringLiteral("cmd++a"), QStringLiteral("key has an empty part")},
        {QStringLiteral("foo+a"), QStringLiteral("unknown modifier foo")},
        {QStringLiteral("a+cmd"), QStringLiteral("unknown modifier a")},
        {QStringLiteral("a++"), QStringLiteral("unknown modifier a")},
        {QStringLiteral("abcdefghijklmnopqrstuvwxyz+a"), QStringLiteral("unknown modifier abcdefghijklmnopqrst")},
        {QStringLiteral("cmd+foo"), QStringLiteral("unknown key foo")},
        {QStringLiteral("Ctrl-Alt"), QStringLiteral("unknown key Ctrl-Alt")},
        {QStringLiteral("F21"), QStringLiteral("unknown key F21")},
        {QStringLiteral("f0"), QStringLiteral("unknown key f0")},
        {QStringLiteral("cmd+ "), QStringLiteral("unknown key  ")},
        {QStringLiteral("cmd+\t"), QStringLiteral("unknown key \t")},
        {QStringLiteral("cmd+\u200B"), QStringLiteral("unknown key \u200B")},
        {QStringLiteral("cmd+") + QChar(0xD800), QStringLiteral("unknown key ") + QChar(0xD800)},
        {QStringLiteral("ab"), QStringLiteral("unknown key ab")},
    };
    for (const Case& c : cases) {
        const auto parsed = KeyChord::parse(c.text);
        ASSERT_FALSE(parsed.has_value()) << c.text.toStdString();
        EXPECT_EQ(parsed.error().message, c.message) << c.text.toStdString();
    }
    // A chord that spells itself in 64 scalars is within the limit.
    const QString atLimit = QStringLiteral("shift+e") + QString(57, QChar(0x0301));
    ASSERT_TRUE(KeyChord::parse(atLimit).has_value());
    EXPECT_EQ(KeyChord::parse(atLimit)->canonical(), atLimit);
}

struct ChordQuestions {
    bool activates = false;
    bool plainReturn = false;
    bool pastes = false;
    bool navigationOnly = false;
    bool devTools = false;
    bool submits = false;
    bool opensSelection = false;
    std::optional<KeyDanger> danger;

    bool operator==(const ChordQuestions&) const = default;
};

ChordQuestions ask(const KeyChord& c)
{
    return {c.activatesFocusedControl(), c.isPlainReturn(), c.pastesClipboard(), c.isFocusNavigationOnly(),
        c.opensDeveloperTools(), c.isSubmitShortcut(), c.opensSelection(), c.danger()};
}

std::ostream& operator<<(std::ostream& out, const ChordQuestions& q)
{
    return out << "activates " << q.activates << " plainReturn " << q.plainReturn << " pastes " << q.pastes
               << " navigationOnly " << q.navigationOnly << " devTools " << q.devTools << " submits " << q.submits
               << " opensSelection " << q.opensSelection << " danger "
               << (q.danger ? rawValue(*q.danger).toStdString() : "none");
}

TEST(KeyChordTest, AnswersTheGuardsQuestionsOfMacAndLinuxChords)
{
    {
        using D = KeyDanger;
        struct Case {
            const char* text;
            ChordQuestions answers;
        };
        const Case cases[] = {
            {"Return", {.activates = true, .plainReturn = true}},
            {"KP_Enter", {.activates = true, .plainReturn = true}},
            {"space", {.activates = true}},
            {"shift+Return", {}},
            {"a", {}},
            {"cmd+v", {.pastes = true}},
            {"shift+alt+cmd+v", {.pastes = true}},
            {"cmd+V", {.pastes = true}},
            {"ctrl+cmd+v", {}},
            {"shift+Tab", {.navigationOnly = true}},
            {"Escape", {.navigationOnly = true}},
            {"Page_Down", {.navigationOnly = true}},
            {"shift+F5", {.navigationOnly = true}},
            {"ctrl+Tab", {}},
            {"alt+Left", {}},
            {"F12", {.navigationOnly = true, .devTools = true}},
            {"shift+F12", {.navigationOnly = true, .devTools = true}},
            {"cmd+alt+i", {.devTools = true}},
            {"cmd+alt+k", {.devTools = true}},
            {"ctrl+shift+j", {.devTools = true}},
            {"cmd+shift+c", {.devTools = true}},
            {"cmd+alt+shift+c", {.devTools = true}},
            {"ctrl+cmd+alt+i", {}},
            {"ctrl+shift+alt+x", {}},
            {"cmd+Return", {.submits = true}},
            {"ctrl+KP_Enter", {.submits = true}},
            {"cmd+shift+d", {.submits = true}},
            {"cmd+D", {.submits = true}},
            {"cmd+alt+d", {}},
            {"cmd+d", {}},
            {"cmd+o", {.opensSelection = true}},
            {"cmd+O", {.opensSelection = true}},
            {"cmd+Down", {.opensSelection = true}},
            {"cmd+shift+o", {}},
            {"cmd+q", {.danger = D::quitApp}},
            {"cmd+Q", {.danger = D::logOut}},
            {"cmd+shift+q", {.danger = D::logOut}},
            {"cmd+ctrl+q", {.danger = D::lockScreen}},
            {"cmd+alt+q", {}},
            {"cmd+BackSpace", {.danger = D::trashItem}},
            {"cmd+Delete", {.danger = D::trashItem}},
            {"cmd+shift+Delete", {.danger = D::emptyTrash}},
            {"cmd+alt+Escape", {.danger = D::forceQuit}},
            {"cmd+Escape", {}},
            {"cmd+w", {}},
            {"q", {}},
            {"shift+q", {}},
            {"alt+q", {}},
            {"ctrl+BackSpace", {}},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(ask(chord(c.text)), c.answers) << c.text;
        }
    }
    // Linux chords with the same effect as the Mac's, beside the rows above:
    // cmd is pressed as Super here, so Super+V pastes nothing and Super+L locks.
    {
        using D = KeyDanger;
        struct Case {
            const char* text;
            ChordQuestions answers;
        };
        const Case cases[] = {
            {"ctrl+v", {.pastes = true}},
            {"shift+ctrl+v", {.pastes = true}},
            {"ctrl+V", {.pastes = true}},
            {"shift+Insert", {.pastes = true}},
            {"Insert", {}},
            {"ctrl+Insert", {}},
            {"ctrl+shift+k", {.devTools = true}},
            {"ctrl+shift+i", {.devTools = true}},
            {"ctrl+k", {}},
            {"ctrl+q", {.danger = D::quitApp}},
            {"ctrl+shift+q", {.danger = D::quitApp}},
            {"super+l", {.danger = D::lockScreen}},
            {"ctrl+alt+Delete", {.danger = D::logOut}},
            {"ctrl+alt+BackSpace", {.danger = D::logOut}},
            {"ctrl+Delete", {}},
            {"alt+Delete", {}},
            {"l", {}},
            {"ctrl+l", {}},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(ask(chord(c.text)), c.answers) << c.text;
        }
    }
}

} // namespace
} // namespace nemi
