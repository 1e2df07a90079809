// The Cats tab over the program's own pieces, on a private X server: the
// program's store with the built-in cat, its pictures and clips, its live
// stages and toasts; and the cat-ready notifier the program wires to the
// desktop's notifications.

#include "app/LiveApp.h"
#include "overlay/CatSlot.h"
#include "render/ClipCatRenderer.h"
#include "ui/cats/CatCard.h"
#include "ui/cats/CatGrid.h"
#include "ui/cats/CatsTab.h"
#include "ui/cats/PreviewHero.h"
#include "ui/design/NemiPillButton.h"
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
    app.catStore().setActiveID(builtIn.id);
    tab.select(*twin);
    ASSERT_NO_FATAL_FAILURE(press());
    EXPECT_EQ(app.catStore().activeID(), twin->id) << "at once";
    EXPECT_EQ(app.toastCenter().current()->text, QStringLiteral("Twin is on your desktop now."));

    app.catStore().setActiveID(builtIn.id);
    ASSERT_TRUE(QFile::copy(QStringLiteral(NEMI_BUILT_IN_PETS "/vantel-cat/Clips/idle-sit.mov"),
        made.filePath(QStringLiteral("twin/Clips/idle-sit.mov"))));
    ASSERT_NO_FATAL_FAILURE(press());
    EXPECT_EQ(app.catStore().activeID(), builtIn.id);
    ASSERT_NE(tab.hero()->adoptButton(), nullptr);
    EXPECT_TRUE(tab.hero()->adoptButton()->isLoading()) << "busy from the press";
    ASSERT_TRUE(processEventsUntil([&] { return app.catStore().activeID() == twin->id; }, clipsCheckedMs));
    EXPECT_FALSE(app.catStore().isAdopting(twin->id));

    // Without a notification server the ready notifier is refused.
    QSignalSpy changed(&app.catReady(), &CatReadyNotifier::stateChanged);
    app.catReady().arm(app.model().studio());
    ASSERT_TRUE(processEventsUntil([&] { return !changed.isEmpty(); }));
    EXPECT_EQ(app.catReady().state(), CatReadyNotifier::State::denied);
}

} // namespace
} // namespace nemi
