// The Cats tab with the built-in cat alive in the preview and the cards'
// real pictures, drawn on a private X server, light and dark, wide and
// narrow, and empty. NEMI_TEST_SHOTS names a folder for its pictures.

#include "ui/cats/CatsTab.h"
#include "cats/CatPictures.h"
#include "render/ClipCatRenderer.h"
#include "ui/cats/CatCard.h"
#include "ui/cats/CatGrid.h"
#include "ui/cats/PreviewHero.h"
#include "ui/design/NemiCard.h"
#include "ui/design/NemiBackground.h"
#include "ui/design/NemiChip.h"
#include "ui/design/NemiPillButton.h"
#include "ui/livecat/CatStageView.h"
#include "ui/livecat/LiveCat.h"
#include "ui/livecat/LiveCatStage.h"

#include "support/livecat/BuiltInCatSurroundings.h"
#include "support/livecat/FinishedViewModel.h"
#include "support/overlay/X11Session.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

namespace nemi {
namespace {

QString shotText(const char* text)
{
    return QString::fromUtf8(text);
}

class CatsTabDesktopTest : public test::X11Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(X11Test::SetUp());
        cats = std::make_unique<test::BuiltInCatSurroundings>();
    }

    // A cat made by the person in the made cats' folder, drawn from the
    // built-in cat's clips when it names it as its base.
    void addMadeCat(const char* id, const char* name, bool onTheBuiltInCat)
    {
        const QDir root(cats->made.path());
        root.mkpath(shotText(id));
        QFile json(root.filePath(shotText(id) + shotText("/cat.json")));
        ASSERT_TRUE(json.open(QIODevice::WriteOnly));
        json.write(QByteArray(R"({"id":")") + id + R"(","name":")" + name + R"(","source":"generated")"
            + (onTheBuiltInCat ? R"(,"base":"vantel-cat")" : "") + "}");
    }

    // The tab over the model and the built-in cat's live stages, shown in
    // the window at that width and 900 high.
    CatsTab* showTab(NemiBackground& window, AppModel& model, CatPreview& preview, CatPictures& pictures, int width)
    {
        auto* tab = new CatsTab(cats->design.context,
            CatsTab::Host{
                .model = model,
                .preview = preview,
                .makeStage = LiveCatStage::factory(cats->design.context, cats->environment),
                .looks = CatLooks::over(cats->store, cats->loader, pictures),
            });
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(28, 24, 28, 0);
        layout->addWidget(tab);
        window.resize(width, 900);
        window.show();
        return tab;
    }

    // The preview's live stage once it shows its cat whole; none if it never does.
    static const LiveCatStage* previewShowsItsCat(const CatsTab& tab)
    {
        const auto* stage = qobject_cast<const LiveCatStage*>(&tab.hero()->stage());
        const bool shows = stage && processEventsUntil([&] {
            const ClipCatRenderer* renderer = stage->cat().stage().renderer();
            return renderer && renderer->picture() == CatPicture::full;
        }, 60000);
        return shows ? stage : nullptr;
    }

    static QString schemeName(ColorScheme scheme)
    {
        return scheme == ColorScheme::dark ? shotText("dark") : shotText("light");
    }

    std::unique_ptr<test::BuiltInCatSurroundings> cats;
};

TEST_F(CatsTabDesktopTest, TheTabShowsThePreviewAliveAndTheCardsInBothSchemes)
{
    addMadeCat("biscuit", "Biscuit", true);
    addMadeCat("miso", "Miso the Long-Named Explorer of Sunny Windowsills", false);
    cats->store.reload();
    cats->store.setActiveID(CatStore::kDefaultCatID);
    test::FinishedViewModel harness{cats->store, cats->design.timers};
    CatPictures pictures(cats->store, cats->loader, test::builtMovieCodecs());
    CatPreview preview(shotText("biscuit"));
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        cats->design.system.set(scheme);
        for (const int width : {1080, 620}) {
            NemiBackground window(cats->design.context, true);
            CatsTab* tab = showTab(window, harness.model, preview, pictures, width);
            ASSERT_TRUE(processEventsUntil([&] { return window.windowHandle()->isExposed(); }));
            const LiveCatStage* stage = previewShowsItsCat(*tab);
            ASSERT_NE(stage, nullptr);
            EXPECT_EQ(tab->hero()->isSideBySide(), width == 1080);
            EXPECT_EQ(stage->accessibleLabel(), shotText("Biscuit, your cat"));
            const auto& cards = tab->grid()->cards();
            if (width == 1080) {
                ASSERT_EQ(cards.size(), 3U) << "all in view";
                EXPECT_TRUE(cards.at(shotText("vantel-cat"))->hasPicture()) << "the built-in cat's key frame";
                EXPECT_TRUE(cards.at(shotText("biscuit"))->hasPicture()) << "from its base cat";
                EXPECT_FALSE(cards.at(shotText("miso"))->hasPicture()) << "no clips: the sleepy mark";
            }
            EXPECT_TRUE(tab->hero()->abilities().taps) << "the built-in cat's clips strike";
            // The cards' pictures have faded in.
            cats->design.timers.advance(std::chrono::seconds(1));
            test::BuiltInCatSurroundings::keepStill(
                window, shotText("cats-tab-%1-%2.png").arg(schemeName(scheme)).arg(width));
            if (width != 1080) {
                continue;
            }
            // Mid-way through selecting another cat: its card's look and the
            // preview's details cross-fade; then at rest.
            cards.at(shotText("vantel-cat"))->button().click();
            ASSERT_TRUE(processEventsUntil([&] { return cards.at(shotText("vantel-cat"))->fadingLook() != nullptr; }));
            cats->design.timers.advance(std::chrono::milliseconds(64));
            EXPECT_NE(cards.at(shotText("vantel-cat"))->fadingLook(), nullptr) << "still on its way";
            test::BuiltInCatSurroundings::keep(
                window.grab().toImage(), shotText("cats-tab-%1-selecting.png").arg(schemeName(scheme)));
            cats->design.timers.advance(std::chrono::seconds(1));
            test::BuiltInCatSurroundings::keep(
                window.grab().toImage(), shotText("cats-tab-%1-selected.png").arg(schemeName(scheme)));
            preview.setID(shotText("biscuit"));
        }
    }
}

// A made cat on its way to the desktop while its clips are checked: the
// preview's adopt pill is busy and its card says it is getting ready, light
// and dark; the check's answer puts it there.
TEST_F(CatsTabDesktopTest, AMadeCatGettingReadyShowsItsBusyPillAndCardInBothSchemes)
{
    addMadeCat("biscuit", "Biscuit", true);
    cats->store.reload();
    cats->store.setActiveID(CatStore::kDefaultCatID);
    cats->downloader.holdsChecks = true;
    test::FinishedViewModel harness{cats->store, cats->design.timers};
    CatPictures pictures(cats->store, cats->loader, test::builtMovieCodecs());
    CatPreview preview(shotText("biscuit"));
    NemiBackground window(cats->design.context, true);
    CatsTab* tab = showTab(window, harness.model, preview, pictures, 1080);
    ASSERT_TRUE(processEventsUntil([&] { return window.windowHandle()->isExposed(); }));
    ASSERT_NE(previewShowsItsCat(*tab), nullptr);

    NemiPillButton* adopt = tab->hero()->adoptButton();
    ASSERT_NE(adopt, nullptr);
    QTest::mouseClick(adopt, Qt::LeftButton, {}, adopt->hitRect().center());
    ASSERT_EQ(cats->downloader.heldChecks.size(), 1U);
    EXPECT_TRUE(adopt->isLoading());
    const CatCard& card = *tab->grid()->cards().at(shotText("biscuit"));
    EXPECT_EQ(card.chip().title(), shotText("Getting ready…"));
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        cats->design.system.set(scheme);
        cats->design.timers.advance(std::chrono::seconds(1));
        test::BuiltInCatSurroundings::keepStill(
            window, shotText("cats-tab-getting-ready-%1.png").arg(schemeName(scheme)));
    }

    cats->downloader.heldChecks.front()({});
    EXPECT_EQ(cats->store.activeID(), shotText("biscuit"));
    EXPECT_EQ(card.chip().title(), shotText("Getting ready…")) << "until the desktop draws it";
    ASSERT_TRUE(harness.desktopCat.drawAsked());
    EXPECT_EQ(tab->hero()->adoptButton(), nullptr);
    EXPECT_EQ(card.chip().title(), shotText("On your desktop"));
}

TEST_F(CatsTabDesktopTest, WithoutCatsTheEmptyStateShows)
{
    MemorySettingsStore settings;
    FakeCatDownloader downloader;
    QTemporaryDir nothing;
    CatStore empty(QUrl::fromLocalFile(nothing.filePath(shotText("bundle"))), QUrl::fromLocalFile(nothing.filePath(shotText("user"))),
        settings, downloader);
    test::FinishedViewModel harness{empty, cats->design.timers};
    CatPreview preview{QString()};
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        cats->design.system.set(scheme);
        NemiBackground window(cats->design.context, true);
        auto* tab = new CatsTab(cats->design.context,
            CatsTab::Host{
                .model = harness.model,
                .preview = preview,
                .makeStage = LiveCatStage::factory(cats->design.context, cats->environment),
                .looks = {.thumbnail = [](const QString&) { return std::optional<QImage>(); },
                    .abilities = [](const QString&) { return CatAbilities(); }},
            });
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(tab);
        window.resize(900, 600);
        window.show();
        ASSERT_TRUE(processEventsUntil([&] { return window.windowHandle()->isExposed(); }));
        ASSERT_NE(tab->emptyState(), nullptr);
        test::BuiltInCatSurroundings::keepStill(window, shotText("cats-tab-empty-%1.png").arg(schemeName(scheme)));
    }
}

} // namespace
} // namespace nemi
