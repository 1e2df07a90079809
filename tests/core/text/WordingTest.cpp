#include "core/text/TextEdges.h"
#include "core/text/Wording.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

TEST(Wording, ReplacesEachMacNameWithItsLinuxWords)
{
    const struct {
        QString fixed;
        QString shown;
    } cases[] = {
        {QStringLiteral("show a file in Finder"), QStringLiteral("show a file in Files")},
        {QStringLiteral("do something on your Mac"), QStringLiteral("do something on your computer")},
        {QStringLiteral("Nemi cannot control this Mac."), QStringLiteral("Nemi cannot control this computer.")},
        {QStringLiteral("Open System Settings, Privacy & Security to allow it."),
            QStringLiteral("Open Settings to allow it.")},
        {QStringLiteral("Terminal and System Settings are never closed."),
            QStringLiteral("Terminal and Settings are never closed.")},
        {QStringLiteral("⌘Return approves."), QStringLiteral("Ctrl+Return approves.")},
        {QStringLiteral("Press ⌘⌥K."), QStringLiteral("Press Ctrl+Alt+K.")},
        // The keys as the menus write them.
        {QStringLiteral("Press ⌃⌥Space, or ⌃⌥⌘. to stop."), QStringLiteral("Press Ctrl+Alt+Space, or Ctrl+Alt+Super+. to stop.")},
        {QStringLiteral("Saved. macOS applies it only after Nemi restarts."),
            QStringLiteral("Saved. it applies only after Nemi restarts.")},
        {QStringLiteral("macOS needs a restart before I can see your screen."),
            QStringLiteral("Nemi needs a restart before I can see your screen.")},
        {QStringLiteral("Finder's window, the Mac's disk"), QStringLiteral("Files's window, the computer's disk")},
        {QStringLiteral("The pointer is at (1, 2). Current Space only."),
            QStringLiteral("The pointer is at (1, 2). Current workspace only.")},
        {QStringLiteral("since the last screenshot (display setup, resolution or Space)"),
            QStringLiteral("since the last screenshot (display setup, resolution or workspace)")},
        {QStringLiteral("stop it with the Stop button or Control-Option-Command-period."),
            QStringLiteral("stop it with the Stop button or Ctrl+Alt+Super+period.")},
        {QStringLiteral("Control, Option, Command, period stops everything, any time."),
            QStringLiteral("Control, Alt, Super, period stops everything, any time.")},
        {QStringLiteral("Use the menu bar cat"), QStringLiteral("Use the tray cat")},
        {QStringLiteral("Chats, settings and a pause button live up top."),
            QStringLiteral("Chats, settings and a pause button live in the tray.")},
        {QStringLiteral("When I first need them I'll ask once, and macOS will ask too. You can"),
            QStringLiteral("When I first need them I'll ask once. You can")},
        {QStringLiteral("Password managers and Keychain are off limits."),
            QStringLiteral("Password managers and the keyring are off limits.")},
        // Whole words only.
        {QStringLiteral("Machine, iMac, MacBook, Finders"), QStringLiteral("Machine, iMac, MacBook, Finders")},
        {QString(), QString()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Wording::forLinux(c.fixed), c.shown) << c.fixed.toStdString();
    }
}

TEST(Wording, TranslatesNoTextTwice)
{
    // Each replacement is already Linux wording, so translating a text that
    // went through the table once changes nothing.
    for (const WordingReplacement& entry : Wording::table()) {
        EXPECT_EQ(Wording::forLinux(entry.replacement), entry.replacement.toString())
            << entry.replacement.toString().toStdString();
    }
}

TEST(TextEdges, ChangesTheCaseOfTheFirstScalarOnly)
{
    const QString deseretSmall = QString::fromUcs4(U"\U00010428x");
    const QString deseretCapital = QString::fromUcs4(U"\U00010400x");
    EXPECT_EQ(withFirstUpper(u"ß x"), QStringLiteral("SS x"));
    EXPECT_EQ(withFirstUpper(deseretSmall), deseretCapital);
    EXPECT_EQ(withFirstLower(deseretCapital), deseretSmall);
    EXPECT_EQ(withFirstLower(u"Opening Safari"), QStringLiteral("opening Safari"));
    EXPECT_EQ(withFirstUpper(u""), QString());
}

TEST(TextEdges, TrimsOnlyWhatEachRuleNames)
{
    EXPECT_EQ(trimmedSpaces(u" \t\u00A0a b\n "), QStringLiteral("a b\n"));
    EXPECT_EQ(trimmedLineBreaks(u"\n\r\u2028 a \n"), QStringLiteral(" a "));
    EXPECT_EQ(trimmedSpacesAndTabs(u"\t ```\n"), QStringLiteral("```\n"));
}

} // namespace
} // namespace nemi
