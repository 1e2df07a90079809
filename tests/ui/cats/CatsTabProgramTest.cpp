// The Cats tab over the program's own pieces, on a private X server: the
// program's store with the built-in cat, its pictures and clips, its live
// stages and toasts; and the cat-ready notifier the program wires to the
// desktop's notifications.

#include "app/LiveApp.h"
#include "core/cats/CatCopy.h"
#include "core/clips/ClipLibrary.h"
#include "overlay/CatSlot.h"
#include "overlay/OverlayManager.h"
#include "render/ClipCatRenderer.h"
#include "ui/cats/CatCard.h"
#include "ui/cats/CatGrid.h"
#include "ui/cats/CatsTab.h"
#include "ui/cats/PreviewHero.h"
#include "ui/design/NemiChip.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiToastCenter.h"
#include "ui/home/HomeWindowController.h"
#include "ui/livecat/CatStageView.h"
#include "ui/livecat/LiveCat.h"
#include "ui/livecat/LiveCatStage.h"

#include "support/program/ProgramTest.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace nemi {
namespace {

// The session bus has no notification server.
using CatsTabProgramTest = test::ProgramTest;

// Whether the desktop draws the cat from its own folder's clips.
bool drawsFrom(const OverlayManager& overlay, const QString& catID)
{
    const CatSlot& slot = overlay.catSlot();
    return !slot.isPlaceholder() && slot.library()
        && slot.library()->directory().toLocalFile().contains(QLatin1Char('/') + catID + QLatin1Char('/'));
}

TEST_F(CatsTabProgramTest, TheTabShowsTheProgramsCatsLiveAndAdoptsThroughTheProgram)
{
    const std::unique_ptr<LiveApp> launched
        = launchApp(Start::first, {.builtInCats = QStringLiteral(NEMI_BUILT_IN_PETS)});
    LiveApp& app = *launched;
    ASSERT_FALSE(app.catStore().cats().empty());

    CatPreview preview(app.catStore().activeID());
    CatsTab tab(app.design(), CatsTab::Host{
                                  .model = app.model(),
                                  .preview = preview,
                                  .makeStage = app.catStages(),
                                  .looks = app.catLooks(),
                              });
    tab.resize(1000, 760);
    tab.show();
    ASSERT_TRUE(processEventsUntil([&] { return tab.windowHandle() && tab.windowHandle()->isExposed(); }));
    auto* stage = qobject_cast<LiveCatStage*>(&tab.hero()->stage());
    ASSERT_NE(stage, nullptr) << "the program's live stage";
    ASSERT_TRUE(processEventsUntil([&] {
        const ClipCatRenderer* renderer = stage->cat().stage().renderer();
        return renderer && renderer->picture() == CatPicture::full;
    }, 60000));
    const CatProfile builtIn = app.catStore().cats().front();
    EXPECT_TRUE(tab.grid()->cards().at(builtIn.id)->hasPicture()) << "the program's pictures";
    EXPECT_TRUE(tab.hero()->abilities().stands) << "the program's clips";

    // Adopting it again goes through the program's store and toasts.
    const CatSlot& desktopCat = app.overlay().catSlot();
    const std::uint64_t installs = desktopCat.generation();
    tab.adopt(builtIn);
    EXPECT_EQ(app.toastCenter().current()->text, builtIn.name + QStringLiteral(" is on your desktop now."));
    EXPECT_EQ(app.catStore().activeID(), builtIn.id);

    // A made cat drawn from the built-in one's clips: adopting it draws the
    // desktop cat anew once, and the one already there not at all.
    const QDir made(app.catStore().userRoot().toLocalFile());
    ASSERT_TRUE(made.mkpath(QStringLiteral("twin/Clips")));
    QFile json(made.filePath(QStringLiteral("twin/cat.json")));
    ASSERT_TRUE(json.open(QIODevice::WriteOnly));
    json.write(R"({"id":"twin","name":"Twin","source":"generated","base":")" + builtIn.id.toUtf8() + R"("})");
    json.close();
    app.catStore().reload();
    const std::optional<CatProfile> twin = app.catStore().cat(QStringLiteral("twin"));
    ASSERT_TRUE(twin.has_value());
    tab.adopt(*twin);
    // A made cat's clips are read first, off the GUI thread.
    ASSERT_TRUE(processEventsUntil([&] { return app.catStore().activeID() == twin->id; }, clipsCheckedMs));
    bool turned = false;
    // Reloads wait for a later turn of the event loop; this runs after them.
    QMetaObject::invokeMethod(&tab, [&turned] { turned = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(processEventsUntil([&] { return turned; }));
    EXPECT_EQ(desktopCat.generation(), installs + 1);

    // Previewed and adopted again from its pill: the files that passed their
    // check a moment ago are not read again, and it goes on at once. A clip
    // added since is read first, the pill busy from the press.
    const auto press = [&tab] {
        NemiPillButton* adopt = tab.hero()->adoptButton();
        ASSERT_NE(adopt, nullptr);
        QTest::mouseClick(adopt, Qt::LeftButton, {}, adopt->hitRect().center());
    };
    const auto backToTheBuiltInCat = [&] {
        app.catStore().setActiveID(builtIn.id);
        ASSERT_TRUE(processEventsUntil([&] { return app.catStore().shownID() == builtIn.id; }, 60000));
    };
    ASSERT_NO_FATAL_FAILURE(backToTheBuiltInCat());
    tab.select(*twin);
    ASSERT_NO_FATAL_FAILURE(press());
    EXPECT_EQ(app.catStore().activeID(), twin->id) << "at once";
    EXPECT_TRUE(processEventsUntil(
        [&] { return app.toastCenter().current()->text == QStringLiteral("Twin is on your desktop now."); }, 60000))
        << "once drawn";

    ASSERT_NO_FATAL_FAILURE(backToTheBuiltInCat());
    ASSERT_TRUE(QFile::copy(QStringLiteral(NEMI_BUILT_IN_PETS "/vantel-cat/Clips/idle-sit.mov"),
        made.filePath(QStringLiteral("twin/Clips/idle-sit.mov"))));
    ASSERT_NO_FATAL_FAILURE(press());
    EXPECT_EQ(app.catStore().activeID(), builtIn.id);
    ASSERT_NE(tab.hero()->adoptButton(), nullptr);
    EXPECT_TRUE(tab.hero()->adoptButton()->isLoading()) << "busy from the press";
    ASSERT_TRUE(processEventsUntil([&] { return app.catStore().activeID() == twin->id; }, clipsCheckedMs));
    EXPECT_TRUE(processEventsUntil([&] { return !app.catStore().isAdopting(twin->id); }, 60000)) << "once drawn";

    // Without a notification server the ready notifier is refused.
    QSignalSpy changed(&app.catReady(), &CatReadyNotifier::stateChanged);
    app.catReady().arm(app.model().studio());
    ASSERT_TRUE(processEventsUntil([&] { return !changed.isEmpty(); }));
    EXPECT_EQ(app.catReady().state(), CatReadyNotifier::State::denied);
}

// Adopting a made cat from the home window's Cats tab: the person is told
// it is on the desktop, its card and preview say so and the sidebar names it
// when the desktop draws it, and not before; meanwhile the tab says it is
// getting ready. One the desktop then fails to draw is said once, and
// nothing claims it was there. NEMI_SCREENSHOTS keeps the tab getting ready
// and the toast once the cat is there, light and dark.
TEST_F(CatsTabProgramTest, TheToastAndTheBadgeFollowTheCatOntoTheDesktop)
{
    const std::unique_ptr<LiveApp> launched
        = launchApp(Start::returning, {.builtInCats = QStringLiteral(NEMI_BUILT_IN_PETS)});
    LiveApp& app = *launched;
    const QString builtIn = app.catStore().activeID();
    // Two made cats over the built-in one's clips, each with a resting loop
    // of its own.
    const QDir made(app.catStore().userRoot().toLocalFile());
    for (const char* id : {"twin", "broken"}) {
        const QString folder = QString::fromLatin1(id);
        ASSERT_TRUE(made.mkpath(folder + QStringLiteral("/Clips")));
        QFile json(made.filePath(folder + QStringLiteral("/cat.json")));
        ASSERT_TRUE(json.open(QIODevice::WriteOnly));
        json.write(QByteArray(R"({"id":")") + id + R"(","name":")" + QByteArray(id).toUpper()
            + R"(","source":"generated","base":")" + builtIn.toUtf8() + R"("})");
        json.close();
        ASSERT_TRUE(QFile::copy(QStringLiteral(NEMI_BUILT_IN_PETS "/vantel-cat/Clips/idle-sit.mov"),
            made.filePath(folder + QStringLiteral("/Clips/idle-sit.mov"))));
    }
    app.catStore().reload();
    const OverlayManager& overlay = app.overlay();
    ASSERT_TRUE(processEventsUntil([&] { return drawsFrom(overlay, QStringLiteral("vantel-cat")); }, 60000));

    HomeWindow* window = shownHomeWindow(app, HomeTab::cats);
    ASSERT_NE(window, nullptr);
    CatsTab* tab = window->findChild<CatsTab*>();
    ASSERT_NE(tab, nullptr);
    // What the person is told, and what the desktop drew as each toast came.
    std::vector<std::pair<QString, bool>> toasts;
    QObject::connect(&app.toastCenter(), &NemiToastCenter::currentChanged, tab, [&] {
        if (const auto& toast = app.toastCenter().current()) {
            toasts.emplace_back(toast->text, drawsFrom(overlay, QStringLiteral("twin")));
        }
    });
    const auto adoptFromThePill = [&](const QString& id) {
        tab->select(*app.catStore().cat(id));
        NemiPillButton* adopt = tab->hero()->adoptButton();
        ASSERT_NE(adopt, nullptr);
        QTest::mouseClick(adopt, Qt::LeftButton, {}, adopt->hitRect().center());
    };

    ASSERT_NO_FATAL_FAILURE(adoptFromThePill(QStringLiteral("twin")));
    ASSERT_TRUE(processEventsUntil([&] { return app.catStore().activeID() == u"twin"; }, clipsCheckedMs));
    if (!drawsFrom(overlay, QStringLiteral("twin"))) {
        EXPECT_TRUE(toasts.empty()) << toasts.front().first.toStdString();
        EXPECT_EQ(tab->grid()->cards().at(QStringLiteral("twin"))->chip().title(), QStringLiteral("Getting ready…"));
        EXPECT_EQ(tab->grid()->cards().at(builtIn)->chip().title(), QStringLiteral("On your desktop"));
        ASSERT_NE(tab->hero()->adoptButton(), nullptr);
        EXPECT_TRUE(tab->hero()->adoptButton()->isLoading());
        EXPECT_NE(app.model().activeCatName(), QStringLiteral("TWIN"));
        keepInBothSchemes(app, QStringLiteral("cats-tab-getting-ready"));
    }
    ASSERT_TRUE(processEventsUntil([&] { return !toasts.empty(); }, 60000));
    // Held as under the person's pointer, for the pictures.
    app.toastCenter().hold(true);
    EXPECT_EQ(toasts, (std::vector<std::pair<QString, bool>>{{QStringLiteral("TWIN is on your desktop now."), true}}))
        << "told as the desktop draws it";
    EXPECT_EQ(tab->grid()->cards().at(QStringLiteral("twin"))->chip().title(), QStringLiteral("On your desktop"));
    EXPECT_EQ(tab->hero()->adoptButton(), nullptr);
    EXPECT_EQ(app.model().activeCatName(), QStringLiteral("TWIN"));
    keepInBothSchemes(app, QStringLiteral("cats-tab-cat-on-the-desktop"));
    app.toastCenter().hold(false);

    // Its clips pass their check, then break before the desktop reads them.
    toasts.clear();
    QObject::connect(&app.catStore(), &CatStore::activeIDChanged, tab, [&](const QString& id) {
        if (id == u"broken") {
            QFile loop(made.filePath(QStringLiteral("broken/Clips/idle-sit.mov")));
            ASSERT_TRUE(loop.open(QIODevice::WriteOnly | QIODevice::Truncate));
            loop.write("<html><body>Not found</body></html>");
        }
    });
    ASSERT_NO_FATAL_FAILURE(adoptFromThePill(QStringLiteral("broken")));
    ASSERT_TRUE(processEventsUntil([&] { return !toasts.empty(); }, 60000));
    EXPECT_EQ(toasts, (std::vector<std::pair<QString, bool>>{{CatCopy::notAdopted(QStringLiteral("BROKEN")), true}}))
        << "said once, the cat there staying";
    EXPECT_EQ(app.catStore().activeID(), u"twin");
    EXPECT_FALSE(app.catStore().isAdopting(QStringLiteral("broken")));
    EXPECT_NE(tab->grid()->cards().at(QStringLiteral("broken"))->chip().title(), QStringLiteral("Getting ready…"));
    EXPECT_EQ(tab->grid()->cards().at(QStringLiteral("twin"))->chip().title(), QStringLiteral("On your desktop"));
    EXPECT_EQ(app.model().activeCatName(), QStringLiteral("TWIN"));
    // Nothing more comes.
    bool turned = false;
    QMetaObject::invokeMethod(tab, [&turned] { turned = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(processEventsUntil([&] { return turned; }));
    EXPECT_EQ(toasts.size(), 1U);
}

} // namespace
} // namespace nemi
