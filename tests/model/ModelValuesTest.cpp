#include "model/AppearanceChoice.h"
#include "model/HomeTab.h"
#include "model/UndoManager.h"

#include "support/platform/MemorySettingsStore.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

TEST(HomeTab, ReadsBackExactlyItsFourNames)
{
    for (const HomeTab tab : allCases<HomeTab>) {
        EXPECT_EQ(fromRaw<HomeTab>(rawValue(tab)), tab);
    }
    EXPECT_EQ(rawValue(HomeTab::chats), QStringLiteral("Chats"));
    EXPECT_EQ(rawValue(HomeTab::settings), QStringLiteral("Settings"));
    for (const char* other : {"chats", "CATS", "", " Create"}) {
        EXPECT_FALSE(fromRaw<HomeTab>(QString::fromUtf8(other))) << other;
    }
}

TEST(AppearancePreference, AnythingButAKnownChoiceIsSystem)
{
    struct Case {
        QVariant stored;
        AppearanceChoice choice;
    };
    const Case cases[] = {
        {QVariant(), AppearanceChoice::system},
        {QStringLiteral("dark"), AppearanceChoice::dark},
        {QStringLiteral("light"), AppearanceChoice::light},
        {QStringLiteral("system"), AppearanceChoice::system},
        {QStringLiteral("Dark"), AppearanceChoice::system},
        {QStringLiteral(""), AppearanceChoice::system},
        {QStringLiteral("sepia"), AppearanceChoice::system},
        {2, AppearanceChoice::system},
    };
    for (const Case& c : cases) {
        MemorySettingsStore settings;
        if (c.stored.isValid()) {
            settings.setValue(QStringLiteral("nemi.appearance"), c.stored);
        }
        EXPECT_EQ(AppearancePreference(settings).choice(), c.choice) << c.stored.toString().toStdString();
    }
    EXPECT_EQ(schemeOverride(AppearanceChoice::system), std::nullopt);
    EXPECT_EQ(schemeOverride(AppearanceChoice::dark), ColorScheme::dark);
    EXPECT_EQ(schemeOverride(AppearanceChoice::light), ColorScheme::light);
}

TEST(UndoManager, UndoesTheNewestActionAndNamesItInTheMenu)
{
    UndoManager undo;
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(undo.undoMenuItemTitle(), QStringLiteral("Undo"));
    undo.undo();

    QStringList ran;
    undo.registerUndo([&] { ran << QStringLiteral("first"); });
    undo.setActionName(QStringLiteral("Delete Chat"));
    undo.registerUndo([&] { ran << QStringLiteral("second"); });
    EXPECT_EQ(undo.undoMenuItemTitle(), QStringLiteral("Undo"));
    undo.setActionName(QStringLiteral("Delete Chats"));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Delete Chats"));
    EXPECT_EQ(undo.undoMenuItemTitle(), QStringLiteral("Undo Delete Chats"));

    undo.undo();
    EXPECT_EQ(ran, QStringList{QStringLiteral("second")});
    EXPECT_EQ(undo.undoMenuItemTitle(), QStringLiteral("Undo Delete Chat"));

    // A step that clears the stack leaves nothing to undo after it.
    undo.registerUndo([&] { undo.removeAllActions(); });
    undo.undo();
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(ran.size(), 1);
}

} // namespace
} // namespace nemi
