// A made cat whose clips do not play, through the program as a person meets
// it, with the stand-in service: the Create tab's cat, served as text and
// then cut short, is turned away with a sentence in the tab while the cat on
// the desktop stays and no file of it is kept, until it comes whole; and a
// stored cat whose clips broke since is kept off the desktop from the Cats
// tab with a sentence there. NEMI_SCREENSHOTS names a folder for the
// pictures of both, light and dark.

#include "app/LiveApp.h"
#include "core/cats/CatCopy.h"
#include "standin/CatWorkshop.h"
#include "ui/account/StatusNoticePill.h"
#include "ui/cats/CatCard.h"
#include "ui/cats/CatGrid.h"
#include "ui/cats/CatsTab.h"
#include "ui/cats/PreviewHero.h"
#include "ui/cats/create/ClipsView.h"
#include "ui/cats/create/CreateTab.h"
#include "ui/cats/create/DescribeView.h"
#include "ui/cats/create/PosesView.h"
#include "ui/design/NemiCard.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiPillField.h"
#include "ui/home/HomeWindowController.h"

#include "support/program/ProgramTest.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonObject>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace nemi {
namespace {

// Clicks the middle of a pill as a person does.
void press(NemiPillButton& button)
{
    QTest::mouseClick(&button, Qt::LeftButton, {}, button.hitRect().center());
}

// Every file under a folder, hidden ones too, by relative path.
QStringList filesUnder(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        found.append(QDir(folder).relativeFilePath(it.next()));
    }
    found.sort();
    return found;
}

class UnplayableCatProgramTest : public test::ProgramTest {
protected:
    QString madeCats(LiveApp& app) const { return app.catStore().userRoot().toLocalFile(); }

    // The tab once it shows the content; the finished cat comes after its clip check.
    static CreateTab* createTabShowing(LiveApp& app, CreateFlow::Content content)
    {
        CreateTab* tab = nullptr;
        const bool shown = processEventsUntil(
            [&] {
                tab = app.home().window() ? app.home().window()->findChild<CreateTab*>() : nullptr;
                return tab && tab->isVisible() && tab->content() == content;
            },
            clipsCheckedMs);
        return shown ? tab : nullptr;
    }

    // The sentence the tab shows, once it shows this one.
    static bool showsNotice(const CreateTab& tab, const QString& sentence)
    {
        return processEventsUntil([&] { return tab.notice() && tab.notice()->text() == sentence; }, 30000);
    }

    // How many times the program asked the service for the cat's record.
    std::ptrdiff_t catFetches(const QString& catID) const
    {
        return std::ranges::count_if(service->requests(), [&](const StandInService::Request& request) {
            return request.method == u"GET" && request.path == QStringLiteral("/v1/cats/") + catID;
        });
    }
};

TEST_F(UnplayableCatProgramTest, TheCreateTabsCatWhoseClipsDoNotPlayIsTurnedAwayAndTheDesktopCatStays)
{
    standin::CatWorkshop workshop(*service, QStringLiteral(NEMI_BUILT_IN_PETS "/vantel-cat"));
    workshop.onPush = [this](const QJsonObject& message) { agent->push(message); };
    const std::unique_ptr<LiveApp> launched = launchConnected(
        QStringLiteral("tok"), Start::returning, {.builtInCats = QStringLiteral(NEMI_BUILT_IN_PETS)});
    ASSERT_TRUE(launched);
    LiveApp& app = *launched;
    const QString desktopCat = app.catStore().activeID();
    app.home().show(HomeTab::create, std::nullopt);

    // The person describes a cat and follows it through its poses and clips.
    CreateTab* tab = createTabShowing(app, CreateFlow::Content::describe);
    ASSERT_NE(tab, nullptr);
    auto& describe = *qobject_cast<DescribeView*>(tab->contentView());
    describe.nameField().setText(QStringLiteral("Mochi"));
    describe.descriptionField().setText(QStringLiteral("Grey with white socks"));
    press(describe.startButton());
    ASSERT_NE(createTabShowing(app, CreateFlow::Content::poses), nullptr);
    const QString id = app.model().studio().job()->id;
    // Made, then started.
    ASSERT_TRUE(processEventsUntil([&] { return workshop.job(id)->stage == u"stills"; }));
    while (workshop.advance(id, standin::CatWorkshop::Announce::push)) { }
    ASSERT_TRUE(processEventsUntil([&] {
        auto* poses = qobject_cast<PosesView*>(tab->contentView());
        return poses && poses->job().stage == u"review";
    }));
    press(qobject_cast<PosesView*>(tab->contentView())->bringToLifeButton());
    ASSERT_NE(createTabShowing(app, CreateFlow::Content::clips), nullptr);
    while (workshop.job(id)->stage != u"finishing") {
        workshop.advance(id, standin::CatWorkshop::Announce::quietly);
    }

    // Made, but served as text: "cat.ready" brings the sentence, nothing else.
    workshop.serveMovies(standin::CatWorkshop::Movies::text);
    workshop.advance(id, standin::CatWorkshop::Announce::push);
    const QString catID = *workshop.job(id)->catId;
    const QString sentence = CatCopy::notAdded(QStringLiteral("Mochi"));
    ASSERT_TRUE(showsNotice(*tab, sentence))
        << "the studio says: " << app.model().studio().error().value_or(QString()).toStdString();
    EXPECT_FALSE(app.model().studio().finished());
    EXPECT_EQ(app.catStore().activeID(), desktopCat);
    EXPECT_FALSE(app.catStore().cat(catID));
    EXPECT_EQ(filesUnder(madeCats(app)), QStringList()) << "no file of it is kept";
    keepInBothSchemes(app, QStringLiteral("create-cat-turned-away"));

    // Tried again, cut short this time: turned away alike.
    workshop.serveMovies(standin::CatWorkshop::Movies::cutShort);
    ASSERT_NE(tab->notice()->actionButton(), nullptr) << "Try again";
    press(*tab->notice()->actionButton());
    ASSERT_TRUE(processEventsUntil([&] { return catFetches(catID) == 2; }));
    ASSERT_TRUE(showsNotice(*tab, sentence));
    EXPECT_EQ(app.catStore().activeID(), desktopCat);
    EXPECT_EQ(filesUnder(madeCats(app)), QStringList());

    // Whole at last: the followed cat installs and takes the desktop.
    workshop.serveMovies(standin::CatWorkshop::Movies::whole);
    press(*tab->notice()->actionButton());
    ASSERT_NE(createTabShowing(app, CreateFlow::Content::finished), nullptr);
    EXPECT_TRUE(processEventsUntil([&] { return app.catStore().activeID() == catID; }, clipsCheckedMs));
    EXPECT_EQ(tab->notice(), nullptr);
}

TEST_F(UnplayableCatProgramTest, AStoredCatWhoseClipsNoLongerPlayStaysOffTheDesktopWithASentenceInTheCatsTab)
{
    const std::unique_ptr<LiveApp> launched = launchApp(
        Start::returning, {.builtInCats = QStringLiteral(NEMI_BUILT_IN_PETS)});
    LiveApp& app = *launched;
    const QString desktopCat = app.catStore().activeID();
    // A cat made earlier whose clips were since cut short on disk.
    const QDir yuzu(QDir(madeCats(app)).filePath(QStringLiteral("yuzu")));
    ASSERT_TRUE(yuzu.mkpath(QStringLiteral("Clips")));
    QFile profile(yuzu.filePath(QStringLiteral("cat.json")));
    ASSERT_TRUE(profile.open(QIODevice::WriteOnly));
    profile.write(R"({"id":"yuzu","name":"Yuzu","source":"generated"})");
    profile.close();
    for (const char* clip : {"idle-sit.mov", "loop-walk.mov"}) {
        QFile whole(QStringLiteral(NEMI_BUILT_IN_PETS "/vantel-cat/Clips/") + QLatin1String(clip));
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        QFile cut(yuzu.filePath(QStringLiteral("Clips/") + QLatin1String(clip)));
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        cut.write(whole.read(whole.size() / 2));
    }
    app.catStore().reload();
    const QStringList stored = filesUnder(yuzu.path());

    app.home().show(HomeTab::cats, std::nullopt);
    CatsTab* tab = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        tab = app.home().window() ? app.home().window()->findChild<CatsTab*>() : nullptr;
        return tab && tab->isVisible() && tab->grid();
    }));
    // The person scrolls down to the cards.
    QScrollBar& scroll = *tab->scrollArea().verticalScrollBar();
    ASSERT_TRUE(processEventsUntil([&] {
        scroll.setValue(scroll.maximum());
        return tab->grid()->cards().contains(QStringLiteral("yuzu"));
    }));
    tab->grid()->cards().at(QStringLiteral("yuzu"))->button().click();
    ASSERT_TRUE(processEventsUntil([&] { return tab->hero()->cat().id == u"yuzu" && tab->hero()->adoptButton(); }));
    scroll.setValue(0);
    // Adopted in each scheme, the sentence is kept for the eye in both.
    const QString sentence = CatCopy::notAdopted(QStringLiteral("Yuzu"));
    std::optional<QUuid> shown;
    for (const AppearanceChoice scheme : {AppearanceChoice::light, AppearanceChoice::dark}) {
        app.model().setAppearance(scheme);
        press(*tab->hero()->adoptButton());
        ASSERT_TRUE(processEventsUntil(
            [&] {
                const auto& toast = app.toastCenter().current();
                return toast && toast->id != shown && toast->text == sentence;
            },
            20000));
        shown = app.toastCenter().current()->id;
        EXPECT_EQ(app.catStore().activeID(), desktopCat);
        EXPECT_EQ(tab->adoptions(), 0);
        EXPECT_EQ(filesUnder(yuzu.path()), stored) << "its files stay as they were";
        keepScreenshot(QStringLiteral("cats-tab-cat-turned-away-")
            + (scheme == AppearanceChoice::light ? QStringLiteral("light") : QStringLiteral("dark")));
    }
}

// A made cat fetched through its "nemi://cat/" link, its clip served as
// text: the link opens the Cats tab, and the person waiting there is told
// there why the cat was not added; the desktop cat stays and nothing of the
// cat is kept. Opened again in the dark scheme, it is said again.
TEST_F(UnplayableCatProgramTest, ACatFromItsLinkWhoseClipsDoNotPlayIsTurnedAwayWithASentenceInTheCatsTab)
{
    serveMochi({{QStringLiteral("cat.json"), QByteArray(R"({"id":"mochi","name":"Mochi","source":"generated"})")},
        {QStringLiteral("Clips/idle-sit.mov"), QByteArray("<html><body>Too many requests</body></html>")}});
    const QString link = QStringLiteral("nemi://cat/mochi");
    const std::unique_ptr<LiveApp> launched
        = launchApp(Start::returning, {.builtInCats = QStringLiteral(NEMI_BUILT_IN_PETS)}, link);
    LiveApp& app = *launched;
    const QString desktopCat = app.catStore().activeID();

    const QString sentence = CatCopy::notAdded(QStringLiteral("Mochi"));
    std::optional<QUuid> shown;
    for (const AppearanceChoice scheme : {AppearanceChoice::light, AppearanceChoice::dark}) {
        app.model().setAppearance(scheme);
        if (shown) {
            app.shell().open(link);
        }
        ASSERT_TRUE(processEventsUntil(
            [&] {
                const auto& toast = app.toastCenter().current();
                return toast && toast->id != shown && toast->text == sentence;
            },
            clipsCheckedMs));
        shown = app.toastCenter().current()->id;
        const CatsTab* tab = app.home().window() ? app.home().window()->findChild<CatsTab*>() : nullptr;
        ASSERT_NE(tab, nullptr);
        EXPECT_TRUE(tab->isVisible()) << "said where the link took the person";
        EXPECT_EQ(app.catStore().activeID(), desktopCat);
        EXPECT_FALSE(app.catStore().cat(QStringLiteral("mochi")));
        EXPECT_EQ(filesUnder(madeCats(app)), QStringList()) << "no file of it is kept";
        keepScreenshot(QStringLiteral("cats-tab-link-cat-turned-away-")
            + (scheme == AppearanceChoice::light ? QStringLiteral("light") : QStringLiteral("dark")));
    }
}

} // namespace
} // namespace nemi
