#include "platform/UserSettings.h"

#include "support/platform/MemorySettingsStore.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

// The keys are those earlier versions stored, so a user's settings carry
// over; nothing stored reads as the default every reader had.
TEST(UserSettings, EachReadsItsDefaultUntilSetAndKeepsItUnderItsStoredKey)
{
    const struct {
        const Setting<bool>& setting;
        const char* storedKey;
    } flags[] = {
        {UserSettings::hopAround, "hopAround"},
        {UserSettings::tossCat, "tossCat"},
        {UserSettings::roams, "roams"},
        {UserSettings::computerControlEnabled, "computerControlEnabled"},
    };
    for (const auto& flag : flags) {
        SCOPED_TRACE(flag.storedKey);
        MemorySettingsStore store;
        EXPECT_FALSE(flag.setting.read(store)) << "a switch never set is off";
        flag.setting.write(store, true);
        EXPECT_EQ(store.value(QString::fromLatin1(flag.storedKey)), QVariant(true));
        EXPECT_TRUE(flag.setting.read(store));
        EXPECT_TRUE(flag.setting.is(QString::fromLatin1(flag.storedKey)));
        flag.setting.write(store, false);
        EXPECT_FALSE(flag.setting.read(store));
    }

    MemorySettingsStore store;
    EXPECT_EQ(UserSettings::catSize.read(store), CatSize::regular);
    UserSettings::catSize.write(store, CatSize::large);
    EXPECT_EQ(store.value(QStringLiteral("catSize")), QVariant(multiplier(CatSize::large)));
    EXPECT_EQ(UserSettings::catSize.read(store), CatSize::large);
    // Earlier versions stored the size's name.
    store.setValue(QStringLiteral("catSize"), QStringLiteral("small"));
    EXPECT_EQ(UserSettings::catSize.read(store), CatSize::small);
}

} // namespace
} // namespace nemi
