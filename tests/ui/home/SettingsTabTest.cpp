// The Settings tab offscreen over the model's recording neighbours, a real
// account service against the stand-in service and a cat store in a folder
// of its own: every control through the model's setters, the recent
// actions, the Alt key's developer row, signing out and the version line.

#include "ui/home/SettingsTab.h"

#include "ui/design/NemiChip.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiSegmentedPills.h"
#include "ui/design/NemiSwitch.h"
#include "ui/design/NemiText.h"
#include "ui/home/SettingsBlocks.h"

#include "support/app/ModelHarness.h"
#include "support/design/DesignApplication.h"
#include "support/design/TestDesign.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace nemi {
namespace {

using test::ModelHarness;
using test::TestDesign;

class SettingsTabTest : public ::testing::Test {
protected:
    // The tab over the model, with the modifiers the test says are held.
    SettingsTab& tab()
    {
        if (!model) {
            model = &harness.make();
        }
        if (!settings) {
            settings = std::make_unique<SettingsTab>(SettingsTab::Parts{
                .model = *model,
                .design = design.context,
                .icon = {},
                .build = build,
                .heldModifiers = [this] { return held; },
                .makeChecklist = makeChecklist,
            });
            settings->resize(700, 900);
        }
        return *settings;
    }

    void installMiso()
    {
        const QString miso = harness.folder.filePath(QStringLiteral("user/miso"));
        QDir().mkpath(miso);
        QFile profile(miso + QStringLiteral("/cat.json"));
        ASSERT_TRUE(profile.open(QIODevice::WriteOnly));
        profile.write(R"({"id":"miso","name":"Miso"})");
        profile.close();
        harness.store->reload();
        harness.putOnDesktop(QStringLiteral("miso"));
    }

    static ActionLogEntry row(const QString& id, const QString& tool, const QString& decision,
        std::optional<QString> outcome = QStringLiteral("ok"))
    {
        ActionLogEntry entry;
        entry.id = id;
        entry.time = QDateTime(QDate(2026, 3, 2), QTime(9, 41));
        entry.tool = tool;
        entry.argsSummary = QStringLiteral("name=Safari.app");
        entry.decision = decision;
        entry.outcome = std::move(outcome);
        return entry;
    }

    QApplication& app = test::designApplication();
    TestDesign design;
    ModelHarness harness;
    AppModel* model = nullptr;
    Qt::KeyboardModifiers held;
    QString build;
    std::function<QWidget*(QWidget*)> makeChecklist;
    std::unique_ptr<SettingsTab> settings;
};

TEST_F(SettingsTabTest, EachControlWritesItsSettingThroughTheModel)
{
    const QVariant none;
    const struct {
        const char* control;
        std::function<void(SettingsTab&)> change;
        // The stored key and what it holds after; none for a setting that is
        // never stored.
        QString key;
        QVariant stored;
        // What reached the desktop cat, or the model for one it never sees.
        std::function<bool(const test::RecordingDesktopCat&, const AppModel&)> applied;
    } cases[] = {
        {"Pause on the desktop", [](SettingsTab& t) { t.pauseRow().toggle().click(); }, QString(), none,
            [](const auto& cat, const auto&) { return cat.paused; }},
        {"Sounds", [](SettingsTab& t) { t.soundRow().toggle().click(); }, QString(), none,
            [](const auto& cat, const auto&) { return cat.sound; }},
        {"Hop around", [](SettingsTab& t) { t.hopRow().toggle().click(); }, QStringLiteral("hopAround"), true,
            [](const auto&, const auto& m) { return m.hopAround(); }},
        {"Toss the cat", [](SettingsTab& t) { t.tossRow().toggle().click(); }, QStringLiteral("tossCat"), true,
            [](const auto& cat, const auto&) { return cat.releaseMode == ReleaseMode::toss; }},
        {"Do things on its own", [](SettingsTab& t) { t.computerRow().toggle().click(); },
            QStringLiteral("computerControlEnabled"), true,
            [](const auto&, const auto& m) { return m.computerControl(); }},
        {"Show the surfaces it can stand on", [](SettingsTab& t) { t.developerRow().toggle().click(); }, QString(),
            none, [](const auto& cat, const auto&) { return cat.debugSurfaces; }},
        {"Dark", [](SettingsTab& t) { t.appearancePills().buttons().at(2)->click(); },
            QStringLiteral("nemi.appearance"), QStringLiteral("dark"),
            [this](const auto&, const auto&) { return harness.appearance.scheme() == ColorScheme::dark; }},
        {"Huge", [](SettingsTab& t) { t.sizePills().buttons().at(3)->click(); }, QString(), none,
            [](const auto& cat, const auto&) { return !cat.sizesSet.empty() && cat.sizesSet.back() == CatSize::xlarge; }},
    };
    SettingsTab& shown = tab();
    const auto& desktopCat = harness.desktopCat;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        const int writesBefore = harness.settings.writes;
        c.change(shown);
        EXPECT_TRUE(c.applied(desktopCat, *model));
        if (c.key.isEmpty()) {
            EXPECT_EQ(harness.settings.writes, writesBefore) << "stored nothing";
        } else {
            EXPECT_EQ(harness.settings.value(c.key), c.stored);
        }
    }
}

TEST_F(SettingsTabTest, TheSizeSentenceGivesEachSizesHeightAndNamesTheCat)
{
    installMiso();
    SettingsTab& shown = tab();
    const struct {
        std::size_t segment;
        QString sentence;
    } cases[] = {
        {0, QStringLiteral("Miso is 112 points tall now. It changes right away.")},
        {1, QStringLiteral("Miso is 132 points tall now. It changes right away.")},
        {2, QStringLiteral("Miso is 165 points tall now. It changes right away.")},
        {3, QStringLiteral("Miso is 198 points tall now. It changes right away.")},
    };
    for (const auto& c : cases) {
        shown.sizePills().buttons().at(c.segment)->click();
        EXPECT_EQ(shown.sizeDetail().text(), c.sentence);
    }
    EXPECT_EQ(shown.pauseRow().detail()->text(),
        QStringLiteral("Miso only moves when you ask for something. Paused, it stays put."));

    // A cat that is not installed is "your cat", also first in a sentence.
    harness.putOnDesktop(QStringLiteral("gone"));
    EXPECT_EQ(shown.pauseRow().detail()->text(),
        QStringLiteral("your cat only moves when you ask for something. Paused, it stays put."));
    EXPECT_EQ(shown.hopRow().detail()->text(), QStringLiteral("If your cat can't walk yet, it hops around instead."));
}

TEST_F(SettingsTabTest, SoundsAndPauseReadOffAtEveryLaunchAndTheStoredSettingsKeepTheirValues)
{
    harness.settings.setValue(QStringLiteral("hopAround"), true);
    harness.settings.setValue(QStringLiteral("tossCat"), true);
    harness.settings.setValue(QStringLiteral("computerControlEnabled"), true);
    harness.settings.setValue(QStringLiteral("nemi.appearance"), QStringLiteral("dark"));
    harness.desktopCat.size = CatSize::large;
    model = &harness.make();
    model->setPaused(true);
    model->setSound(true);
    // The next launch.
    model = nullptr;
    harness.model.reset();
    SettingsTab& shown = tab();
    EXPECT_FALSE(shown.pauseRow().isOn());
    EXPECT_FALSE(shown.soundRow().isOn());
    EXPECT_TRUE(shown.hopRow().isOn());
    EXPECT_TRUE(shown.tossRow().isOn());
    EXPECT_TRUE(shown.computerRow().isOn());
    EXPECT_EQ(shown.appearancePills().selection().toInt(), static_cast<int>(AppearanceChoice::dark));
    EXPECT_EQ(shown.sizePills().selection().toInt(), static_cast<int>(CatSize::large));

    // A change made elsewhere shows.
    model->setHopAround(false);
    EXPECT_FALSE(shown.hopRow().isOn());
}

TEST_F(SettingsTabTest, TheComputerSwitchMakesTheChecklistWhileItIsOn)
{
    int made = 0;
    makeChecklist = [&](QWidget*) {
        ++made;
        return new QWidget;
    };
    SettingsTab& shown = tab();
    EXPECT_EQ(shown.checklist(), nullptr);
    shown.computerRow().toggle().click();
    ASSERT_NE(shown.checklist(), nullptr);
    const QPointer<QWidget> checklist = shown.checklist();
    shown.computerRow().toggle().click();
    EXPECT_EQ(checklist, nullptr) << "dropped, so it stops watching";
    model->setComputerControl(true);
    EXPECT_NE(shown.checklist(), nullptr);
    EXPECT_EQ(made, 2);
}

TEST_F(SettingsTabTest, TheFiveNewestActionsAreWordedAndClearEmptiesTheLogAndTheList)
{
    harness.session.rows = {
        row(QStringLiteral("r6"), QStringLiteral("open_app"), QStringLiteral("deny")),
        row(QStringLiteral("r5"), QStringLiteral("send_email"), QStringLiteral("auto")),
        row(QStringLiteral("r4"), QStringLiteral("send_email"), QStringLiteral("cancelled"), std::nullopt),
        row(QStringLiteral("r3"), QStringLiteral("open_app"), QStringLiteral("auto")),
        row(QStringLiteral("r2"), QStringLiteral("open_app"), QStringLiteral("auto"), QStringLiteral("failed")),
        row(QStringLiteral("r1"), QStringLiteral("open_app"), QStringLiteral("auto")),
    };
    SettingsTab& shown = tab();
    const struct {
        QString id;
        QString words;
        QString chip;
    } expected[] = {
        {QStringLiteral("r6"), QStringLiteral("Skipped: opening Safari"), QStringLiteral("Denied")},
        {QStringLiteral("r5"), QStringLiteral("Send email"), QStringLiteral("Allowed")},
        {QStringLiteral("r4"), QStringLiteral("Skipped: send email"), QStringLiteral("Didn't run")},
        {QStringLiteral("r3"), QStringLiteral("Opened Safari"), QStringLiteral("Allowed")},
        {QStringLiteral("r2"), QStringLiteral("Didn't finish: opening Safari"), QStringLiteral("Didn't finish")},
    };
    ASSERT_EQ(shown.actionRows().size(), std::size(expected));
    for (std::size_t index = 0; index < std::size(expected); ++index) {
        const ActionRow& listed = *shown.actionRows()[index];
        EXPECT_EQ(listed.entry().id, expected[index].id);
        EXPECT_EQ(listed.words().text(), expected[index].words);
        EXPECT_EQ(listed.chip().title(), expected[index].chip);
    }
    EXPECT_EQ(shown.actionRows()[1]->wording().symbol, QStringLiteral("wrench.and.screwdriver.fill"));
    EXPECT_EQ(shown.actionsEmpty(), nullptr);

    ASSERT_NE(shown.clearButton(), nullptr);
    shown.clearButton()->click();
    EXPECT_EQ(harness.session.clears, 1);
    EXPECT_TRUE(model->actions().empty());
    EXPECT_TRUE(shown.actionRows().empty());
    ASSERT_NE(shown.actionsEmpty(), nullptr);
    EXPECT_EQ(shown.actionsEmpty()->text(), QStringLiteral("Nothing yet. Press Ctrl+Alt+Space to ask Nemi for something."));

    // A later reload lists what was written since.
    harness.session.rows = {row(QStringLiteral("r7"), QStringLiteral("open_app"), QStringLiteral("auto"))};
    model->agentChanged(std::nullopt);
    ASSERT_EQ(shown.actionRows().size(), 1u);
    EXPECT_EQ(shown.actionRows()[0]->entry().id, QStringLiteral("r7"));
}

TEST_F(SettingsTabTest, AltHeldShowsTheDeveloperRowWhichLeavesItsSettingAsItGoes)
{
    held = Qt::AltModifier;
    SettingsTab& shown = tab();
    shown.show();
    EXPECT_TRUE(shown.developerRow().isVisible()) << "held as the tab opens";
    shown.developerRow().toggle().click();
    ASSERT_TRUE(model->debugSurfaces());

    QTest::keyRelease(&shown, Qt::Key_Alt, Qt::AltModifier);
    EXPECT_FALSE(shown.developerRow().isVisible());
    EXPECT_TRUE(model->debugSurfaces()) << "the outlines stay on";
    QTest::keyPress(&shown, Qt::Key_Alt);
    EXPECT_TRUE(shown.developerRow().isVisible());
    EXPECT_TRUE(shown.developerRow().isOn());
    QTest::keyClick(&shown, Qt::Key_A);
    EXPECT_FALSE(shown.developerRow().isVisible()) << "a key without Alt";

    // Opened afresh without Alt, after the tab was away.
    shown.hide();
    held = {};
    shown.show();
    EXPECT_FALSE(shown.developerRow().isVisible());
    held = Qt::AltModifier;
    shown.hide();
    QTest::keyPress(&shown, Qt::Key_Alt);
    EXPECT_FALSE(shown.optionHeld()) << "not watched while away";
}

TEST_F(SettingsTabTest, SigningOutAsksFirstThenTellsTheServiceWithTheOldTokenAndTheCardSignsOut)
{
    model = &harness.make();
    ASSERT_TRUE(harness.signIn(QStringLiteral("ada@example.org")));
    SettingsTab& shown = tab();
    shown.show();
    ASSERT_NE(shown.accountEmail(), nullptr);
    EXPECT_EQ(shown.accountEmail()->text(), QStringLiteral("ada@example.org"));
    const auto isSignOut = [](const auto& request) { return request.path == QLatin1String("/v1/auth/signout"); };
    const auto signOuts = [&] { return std::ranges::count_if(harness.service.requests(), isSignOut); };

    shown.signOutButton()->click();
    ASSERT_NE(shown.confirmation(), nullptr);
    EXPECT_EQ(shown.confirmation()->titleText().text(), QStringLiteral("Sign out of Nemi?"));
    QTest::keyClick(shown.confirmation(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.confirmation(); }));
    EXPECT_TRUE(model->signedIn()) << "Escape stays signed in";

    harness.service.script(QStringLiteral("POST"), QStringLiteral("/v1/auth/signout"), {200, "{}"});
    shown.signOutButton()->click();
    ASSERT_NE(shown.confirmation(), nullptr);
    NemiPillButton& signOut = shown.confirmation()->actButton();
    EXPECT_EQ(signOut.text(), QStringLiteral("Sign out"));
    EXPECT_EQ(shown.confirmation()->keepButton().text(), QStringLiteral("Stay signed in"));
    EXPECT_EQ(signOuts(), 0);
    signOut.click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return signOuts() == 1; }));
    const auto request = std::ranges::find_if(harness.service.requests(), isSignOut);
    EXPECT_EQ(request->method, QStringLiteral("POST"));
    EXPECT_EQ(request->header("Authorization"), QByteArray("Bearer tok-signed-in"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->signedIn(); }));
    EXPECT_EQ(shown.accountEmail(), nullptr);
    ASSERT_NE(shown.signInButton(), nullptr);

    // Onboarding has its own way in.
    model->setShowsOnboarding(true);
    shown.signInButton()->click();
    EXPECT_FALSE(model->showsSignIn());
    model->setShowsOnboarding(false);
    shown.signInButton()->click();
    EXPECT_TRUE(model->showsSignIn());
}

TEST_F(SettingsTabTest, TheVersionLineReadsTheApplicationsVersionAndTheBuild)
{
    const QString before = QCoreApplication::applicationVersion();
    const struct {
        QString version;
        QString build;
        QString line;
    } cases[] = {
        {QStringLiteral("0.1.0"), QStringLiteral("abc123"), QStringLiteral("Version 0.1.0 (abc123)")},
        {QStringLiteral("0.1.0"), QString(), QStringLiteral("Version 0.1.0")},
        {QString(), QStringLiteral("abc123"), QStringLiteral("Version unknown")},
    };
    for (const auto& c : cases) {
        QCoreApplication::setApplicationVersion(c.version);
        build = c.build;
        settings.reset();
        EXPECT_EQ(tab().versionLine().text(), c.line);
    }
    QCoreApplication::setApplicationVersion(before);
}

TEST_F(SettingsTabTest, ReplayTheWelcomeShowsOnboardingAndTheShortcutsShowTheMenusKeys)
{
    SettingsTab& shown = tab();
    model->setShowsOnboarding(false);
    shown.replayButton().click();
    EXPECT_TRUE(model->showsOnboarding());

    std::vector<QString> keys;
    for (const ShortcutRow* listed : shown.findChildren<ShortcutRow*>()) {
        keys.push_back(listed->keycap().title());
    }
    EXPECT_EQ(keys, (std::vector<QString>{QStringLiteral("Ctrl+Alt+Space"), QStringLiteral("Ctrl+Alt+Super+."),
                        QStringLiteral("Ctrl+N"), QStringLiteral("Ctrl+1 to Ctrl+4")}));
    EXPECT_TRUE(shown.computerRow().detail()->text().endsWith(QStringLiteral("Ctrl+Alt+Super+. stops everything, right away.")));
}

} // namespace
} // namespace nemi
