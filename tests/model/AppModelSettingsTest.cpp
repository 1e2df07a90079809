#include "model/AppModel.h"

#include "support/TestText.h"
#include "support/app/ModelHarness.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace nemi {
namespace {

using test::ModelHarness;

using nemi::test::q;

Catalog catalog(std::optional<bool> creationEnabled)
{
    Catalog made;
    if (creationEnabled) {
        made.creation = Catalog::Creation{*creationEnabled};
    }
    return made;
}

TEST(AppModelSettings, AFirstLaunchStartsWithEverythingOffOnTheCatsTab)
{
    ModelHarness h;
    h.desktopCat.size = CatSize::large;
    AppModel& model = h.make();

    for (const bool flag : {model.paused(), model.sound(), model.debugSurfaces(), model.hopAround(), model.tossCat(),
             model.computerControl(), model.signedIn(), model.showsSignIn()}) {
        EXPECT_FALSE(flag);
    }
    EXPECT_EQ(model.appearance(), AppearanceChoice::system);
    EXPECT_EQ(h.appearance.override(), std::nullopt) << "the desktop decides";
    EXPECT_EQ(model.tab(), HomeTab::cats);
    EXPECT_TRUE(model.showsOnboarding());
    EXPECT_TRUE(model.creationOpen());
    EXPECT_EQ(model.catSize(), CatSize::large) << "the size the cat is shown at";
    EXPECT_EQ(model.email(), std::nullopt);
    EXPECT_EQ(model.activeCatName(), q("your cat"));
    EXPECT_EQ(h.settings.writes, 0) << "reading writes nothing";
}

TEST(AppModelSettings, TheStoredTabWinsElseTheTokenPicksOne)
{
    struct Case {
        const char* stored; // nullptr: nothing stored
        bool token;
        HomeTab tab;
    };
    const Case cases[] = {
        {nullptr, true, HomeTab::chats},
        {nullptr, false, HomeTab::cats},
        {"Settings", false, HomeTab::settings},
        {"Create", true, HomeTab::create},
        {"chats", false, HomeTab::cats},
        {"Sidebar", true, HomeTab::chats},
    };
    for (const Case& c : cases) {
        ModelHarness h;
        if (c.stored) {
            h.settings.setValue(AppModel::kHomeTabKey, q(c.stored));
        }
        if (c.token) {
            h.tokens.saveToken(q("tok"));
        }
        h.settings.setValue(AppModel::kOnboardingCompletedKey, true);
        AppModel& model = h.make();
        EXPECT_EQ(model.tab(), c.tab) << (c.stored ? c.stored : "none") << " " << c.token;
        EXPECT_EQ(model.signedIn(), c.token);
        EXPECT_FALSE(model.showsOnboarding());
    }

    // An unknown stored tab is overwritten by the next choice, and choosing
    // the tab already selected stores it again without announcing a change.
    ModelHarness h;
    h.settings.setValue(AppModel::kHomeTabKey, q("chats"));
    AppModel& model = h.make();
    QSignalSpy changes(&model, &AppModel::changed);
    model.setTab(HomeTab::cats);
    EXPECT_EQ(h.settings.value(AppModel::kHomeTabKey), QVariant(q("Cats")));
    const int writes = h.settings.writes;
    model.setTab(HomeTab::cats);
    EXPECT_EQ(h.settings.writes, writes + 1);
    EXPECT_EQ(changes.size(), 0);
    model.setTab(HomeTab::settings);
    EXPECT_EQ(h.settings.value(AppModel::kHomeTabKey), QVariant(q("Settings")));
    EXPECT_EQ(changes.size(), 1);
}

TEST(AppModelSettings, AStoredDarkChoiceTurnsTheDesignSystemBeforeAnyWindowAndSystemHandsItBack)
{
    ModelHarness h;
    h.settings.setValue(q("nemi.appearance"), q("dark"));
    AppModel& model = h.make();
    EXPECT_EQ(model.appearance(), AppearanceChoice::dark);
    EXPECT_EQ(h.appearance.scheme(), ColorScheme::dark);

    QSignalSpy turns(&h.appearance, &Appearance::changed);
    model.setAppearance(AppearanceChoice::system);
    EXPECT_EQ(h.settings.value(q("nemi.appearance")), QVariant(q("system")));
    EXPECT_EQ(h.appearance.override(), std::nullopt) << "cleared, not forced light";
    EXPECT_EQ(h.appearance.scheme(), ColorScheme::light);
    h.systemScheme.set(ColorScheme::dark);
    EXPECT_EQ(h.appearance.scheme(), ColorScheme::dark);
    EXPECT_EQ(turns.size(), 2);

    model.setAppearance(AppearanceChoice::light);
    EXPECT_EQ(h.appearance.scheme(), ColorScheme::light);
    EXPECT_EQ(h.settings.value(q("nemi.appearance")), QVariant(q("light")));
}

TEST(AppModelSettings, MotionSettingsAreStoredAndHandedToTheDesktopCat)
{
    ModelHarness h;
    h.settings.setValue(q("tossCat"), true);
    h.settings.setValue(q("hopAround"), true);
    h.settings.setValue(q("computerControlEnabled"), true);
    AppModel& model = h.make();
    EXPECT_TRUE(model.tossCat());
    EXPECT_TRUE(model.hopAround());
    EXPECT_TRUE(model.computerControl());

    QSignalSpy changes(&model, &AppModel::changed);
    QSignalSpy tossChanges(&model, &AppModel::tossCatChanged);
    model.setTossCat(false);
    EXPECT_EQ(h.desktopCat.releaseMode, ReleaseMode::stay);
    EXPECT_EQ(h.settings.value(q("tossCat")), QVariant(false));
    model.setTossCat(true);
    EXPECT_EQ(h.desktopCat.releaseMode, ReleaseMode::toss);
    EXPECT_EQ(tossChanges.size(), 2);

    model.setHopAround(false);
    model.setComputerControl(false);
    EXPECT_EQ(h.settings.value(q("hopAround")), QVariant(false));
    EXPECT_EQ(h.settings.value(q("computerControlEnabled")), QVariant(false));
    EXPECT_EQ(changes.size(), 4);

    // Every set reaches the cat, which decides what a same size means; only
    // a new value is announced.
    model.setCatSize(CatSize::regular);
    model.setCatSize(CatSize::small);
    EXPECT_EQ(h.desktopCat.sizesSet, (std::vector<CatSize>{CatSize::regular, CatSize::small}));
    EXPECT_EQ(model.catSize(), CatSize::small);
    EXPECT_EQ(changes.size(), 5);
}

TEST(AppModelSettings, PauseSoundAndOutlinesGoToTheCatAndAreNeverStored)
{
    ModelHarness h;
    AppModel& model = h.make();
    QSignalSpy changes(&model, &AppModel::changed);
    model.setPaused(true);
    model.setSound(true);
    model.setDebugSurfaces(true);
    EXPECT_TRUE(h.desktopCat.paused);
    EXPECT_TRUE(h.desktopCat.sound);
    EXPECT_TRUE(h.desktopCat.debugSurfaces);
    EXPECT_EQ(changes.size(), 3);
    model.setDebugSurfaces(true);
    EXPECT_EQ(changes.size(), 3);
    EXPECT_EQ(h.settings.writes, 0);
}

TEST(AppModelSettings, CreationFollowsTheCatalogAndIsAnnouncedOncePerChange)
{
    ModelHarness h;
    h.studio.setCatalog(catalog(false));
    AppModel& model = h.make();
    EXPECT_FALSE(model.creationOpen()) << "the studio's catalog at the start";

    h.studio.setCatalog(std::nullopt);
    EXPECT_TRUE(model.creationOpen());
    QSignalSpy creation(&model, &AppModel::creationOpenChanged);
    h.studio.setCatalog(catalog(false));
    h.studio.setCatalog(catalog(false));
    EXPECT_FALSE(model.creationOpen());
    EXPECT_EQ(creation.size(), 1);
    h.studio.setCatalog(catalog(std::nullopt));
    EXPECT_TRUE(model.creationOpen()) << "no creation record counts as open";
    h.studio.setCatalog(catalog(true));
    EXPECT_EQ(creation.size(), 2);
}

TEST(AppModelSettings, TheAgentsPoseReplyAndActionRows)
{
    ModelHarness h;
    ActionLogEntry row;
    row.tool = q("open_url");
    h.session.rows = {row};
    AppModel& model = h.make();
    EXPECT_EQ(model.actions().size(), 1u) << "the log's rows at the start";

    h.session.rows.push_back(row);
    model.agentChanged(std::nullopt);
    EXPECT_EQ(model.actions().size(), 2u) << "every pose refreshes the rows, none too";

    QSignalSpy actionsChanged(&model, &AppModel::actionsChanged);
    model.clearActions();
    EXPECT_EQ(h.session.clears, 1) << "the session's log is emptied";
    EXPECT_TRUE(model.actions().empty());
    EXPECT_EQ(actionsChanged.size(), 1);
    row.tool = q("open_app");
    h.session.rows = {row};
    model.agentChanged(std::nullopt);
    ASSERT_EQ(model.actions().size(), 1u) << "a later reload lists only the rows written since";
    EXPECT_EQ(model.actions().front().tool, q("open_app"));

    const std::pair<std::optional<AnimationName>, bool> poses[] = {
        {AnimationName::thinking, true},
        {AnimationName::working, true},
        {AnimationName::waitingApproval, true},
        {AnimationName::confused, false},
        {AnimationName::celebrate, false},
        {std::nullopt, false},
    };
    for (const auto& [pose, busy] : poses) {
        model.agentChanged(pose);
        EXPECT_EQ(model.agentState(), pose);
        EXPECT_EQ(model.agentBusy(), busy) << (pose ? rawValue(*pose).toStdString() : "idle");
    }

    model.replyChanged(q("Hello"));
    EXPECT_EQ(model.reply(), q("Hello"));
    model.replyChanged(q(" "));
    EXPECT_EQ(model.reply(), q(" "));
    model.replyChanged(QString());
    EXPECT_EQ(model.reply(), std::nullopt);
}

} // namespace
} // namespace nemi
