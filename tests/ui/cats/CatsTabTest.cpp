// The Cats tab over the model's recording neighbours and a real cat store in
// a folder of its own, offscreen: the preview, the cards, adopting and
// deleting.

#include "ui/cats/CatsTab.h"
#include "core/cats/CatCopy.h"
#include "ui/cats/CatCard.h"
#include "ui/cats/CatGrid.h"
#include "ui/cats/NewCatTile.h"
#include "ui/cats/PreviewHero.h"
#include "ui/design/NemiCard.h"
#include "ui/design/NemiChip.h"
#include "ui/design/NemiEmptyState.h"
#include "ui/design/NemiMark.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiSparkles.h"
#include "ui/design/NemiText.h"

#include "support/app/ModelHarness.h"
#include "support/design/DesignApplication.h"
#include "support/design/TestDesign.h"

#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace nemi {
namespace {

using namespace std::chrono_literals;

QString tabText(const char* text)
{
    return QString::fromUtf8(text);
}

class CatsTabTest : public ::testing::Test {
protected:
    void SetUp() override { test::designApplication(); }

    // A cat's folder with its "cat.json": built in, or made by the person.
    void addCat(const char* id, const char* name, CatSource source)
    {
        const QDir root(harness.folder.filePath(source == CatSource::preset ? tabText("bundle") : tabText("user")));
        root.mkpath(tabText(id));
        QFile json(root.filePath(tabText(id) + tabText("/cat.json")));
        ASSERT_TRUE(json.open(QIODevice::WriteOnly));
        json.write(QByteArray(R"({"id":")") + id + R"(","name":")" + name + R"(","source":")"
            + rawValue(source).toUtf8() + R"("})");
    }

    // Three cats: the built-in one on the desktop and two made ones.
    void threeCats()
    {
        addCat("vantel-cat", "Vantel", CatSource::preset);
        addCat("biscuit", "Biscuit", CatSource::generated);
        addCat("miso", "Miso", CatSource::generated);
        harness.store->reload();
        harness.store->setActiveID(tabText("vantel-cat"));
    }

    std::unique_ptr<CatsTab> tab(QSize size = QSize(900, 700))
    {
        if (!harness.model) {
            harness.make();
        }
        auto made = std::make_unique<CatsTab>(design.context,
            CatsTab::Host{
                .model = *harness.model,
                .preview = preview,
                .makeStage =
                    [this](const QString& id, const QString&, QSize stageSize, QWidget* parent) {
                        stagesMade.push_back(id);
                        auto* stage = new QWidget(parent);
                        stage->setFixedSize(stageSize);
                        return stage;
                    },
                .looks = {
                    .thumbnail = [this](const QString& id) -> std::optional<QImage> {
                        looked.push_back(id);
                        return picture;
                    },
                    .abilities = [](const QString& id) {
                        CatAbilities abilities;
                        abilities.taps = id == tabText("vantel-cat");
                        abilities.lies = {tabText("loaf"), tabText("perch")};
                        return abilities;
                    },
                },
            });
        made->resize(size);
        made->show();
        // Laid out, as a window is before anyone sees it.
        QCoreApplication::processEvents();
        return made;
    }

    CatCard& card(CatsTab& shown, const char* id) { return *shown.grid()->cards().at(tabText(id)); }

    static void answer(CatsTab& shown, const char* button)
    {
        NemiConfirmation* asked = shown.confirmation();
        ASSERT_NE(asked, nullptr);
        for (NemiPillButton* choice : {&asked->actButton(), &asked->keepButton()}) {
            if (choice->text() == tabText(button)) {
                choice->click();
            }
        }
        QCoreApplication::processEvents();
    }

    test::ModelHarness harness;
    test::TestDesign design;
    CatPreview preview{QString()};
    std::vector<QString> stagesMade;
    std::vector<QString> looked;
    // Every cat's card picture; none unless a case gives one.
    std::optional<QImage> picture;
};

TEST_F(CatsTabTest, AdoptingSetsTheActiveCatCountsItToastsAndTheDesktopCatCelebratesLater)
{
    threeCats();
    preview.setID(tabText("biscuit"));
    auto shown = tab();
    PreviewHero& hero = *shown->hero();
    ASSERT_NE(hero.adoptButton(), nullptr);
    EXPECT_EQ(hero.adoptButton()->text(), tabText("Adopt Biscuit"));

    hero.adoptButton()->click();
    EXPECT_EQ(harness.store->activeID(), tabText("biscuit"));
    // Nothing is said, and the badge stays, until the desktop shows it.
    EXPECT_EQ(harness.shownToast(), QString());
    EXPECT_EQ(shown->adoptions(), 0);
    ASSERT_NE(hero.adoptButton(), nullptr);
    EXPECT_TRUE(hero.adoptButton()->isLoading());
    EXPECT_EQ(card(*shown, "biscuit").chip().title(), tabText("Getting ready…"));
    EXPECT_EQ(card(*shown, "vantel-cat").chip().title(), tabText("On your desktop"));
    EXPECT_EQ(harness.model->activeCatName(), tabText("Vantel"));
    ASSERT_TRUE(harness.desktopCat.drawAsked());
    EXPECT_EQ(harness.model->activeCatName(), tabText("Biscuit"));
    EXPECT_EQ(shown->adoptions(), 1);
    EXPECT_EQ(hero.sparkles().trigger(), 1) << "one burst over the stage";
    EXPECT_EQ(harness.shownToast(), tabText("Biscuit is on your desktop now."));
    EXPECT_FALSE(design.performer.played.empty()) << "the success haptic";
    EXPECT_EQ(hero.adoptButton(), nullptr);
    EXPECT_TRUE(hero.desktopChip().isVisibleTo(&hero));
    EXPECT_EQ(card(*shown, "biscuit").chip().title(), tabText("On your desktop"));
    EXPECT_EQ(card(*shown, "vantel-cat").chip().title(), tabText("Tap to preview"));

    design.timers.advance(699ms);
    EXPECT_TRUE(harness.desktopCat.shown.empty());
    design.timers.advance(1ms);
    EXPECT_EQ(harness.desktopCat.shown, (std::vector<std::pair<AnimationName, double>>{{AnimationName::celebrate, 4.0}}));

    // Adopting the cat already on the desktop plays it all again.
    card(*shown, "biscuit").adopt();
    EXPECT_EQ(shown->adoptions(), 2);
    EXPECT_EQ(hero.sparkles().trigger(), 2);
    design.timers.advance(700ms);
    EXPECT_EQ(harness.desktopCat.shown.size(), 2U);
}

// A made cat's clips are checked before it goes on the desktop: meanwhile
// its adopt pill is busy at once and its card says it is getting ready; a
// second press asks nothing more; the answer adopts it as before.
TEST_F(CatsTabTest, WhileAMadeCatsClipsAreCheckedItsPillIsBusyAndItsCardSaysItIsGettingReady)
{
    threeCats();
    harness.downloader.holdsChecks = true;
    preview.setID(tabText("biscuit"));
    auto shown = tab();
    PreviewHero& hero = *shown->hero();
    ASSERT_NE(hero.adoptButton(), nullptr);
    EXPECT_FALSE(hero.adoptButton()->isLoading());

    hero.adoptButton()->click();
    ASSERT_EQ(harness.downloader.heldChecks.size(), 1U);
    EXPECT_TRUE(hero.adoptButton()->isLoading()) << "busy at once";
    EXPECT_EQ(card(*shown, "biscuit").chip().title(), tabText("Getting ready…"));
    EXPECT_EQ(card(*shown, "miso").chip().title(), tabText("Tap to preview"));
    EXPECT_EQ(harness.store->activeID(), tabText("vantel-cat"));
    EXPECT_EQ(harness.shownToast(), QString());
    hero.adoptButton()->click();
    card(*shown, "biscuit").adopt();
    EXPECT_EQ(harness.downloader.heldChecks.size(), 1U) << "asked once";

    harness.downloader.heldChecks.front()({});
    EXPECT_EQ(harness.store->activeID(), tabText("biscuit"));
    EXPECT_TRUE(hero.adoptButton()->isLoading()) << "until the desktop shows it";
    EXPECT_EQ(card(*shown, "biscuit").chip().title(), tabText("Getting ready…"));
    EXPECT_EQ(harness.shownToast(), QString());
    ASSERT_TRUE(harness.desktopCat.drawAsked());
    EXPECT_EQ(shown->adoptions(), 1);
    EXPECT_EQ(harness.shownToast(), tabText("Biscuit is on your desktop now."));
    EXPECT_EQ(hero.adoptButton(), nullptr);
    EXPECT_EQ(card(*shown, "biscuit").chip().title(), tabText("On your desktop"));

    // Turned away: the pill is itself again, with the sentence.
    harness.downloader.heldChecks.clear();
    preview.setID(tabText("miso"));
    shown->select(*harness.store->cat(tabText("miso")));
    hero.adoptButton()->click();
    ASSERT_EQ(harness.downloader.heldChecks.size(), 1U);
    EXPECT_TRUE(hero.adoptButton()->isLoading());
    harness.downloader.heldChecks.front()(std::unexpected(ClipsUnread{tabText("Clips/idle-sit.mov: no")}));
    EXPECT_FALSE(hero.adoptButton()->isLoading());
    EXPECT_EQ(card(*shown, "miso").chip().title(), tabText("Previewing"));
    EXPECT_EQ(harness.shownToast(), CatCopy::notAdopted(tabText("Miso")));
}

// A cat whose clips passed their check and that the desktop then fails to
// draw: the person was told nothing at the press, and is told once why it
// stays off the desktop, the cat there still the one the tab shows there.
TEST_F(CatsTabTest, ACatTheDesktopFailsToDrawIsSaidOnceAndTheCatThereStaysShownThere)
{
    threeCats();
    preview.setID(tabText("miso"));
    auto shown = tab();
    std::vector<QString> said;
    QObject::connect(&harness.toastCenter, &NemiToastCenter::currentChanged, [&] {
        if (harness.toastCenter.current()) {
            said.push_back(harness.toastCenter.current()->text);
        }
    });
    PreviewHero& hero = *shown->hero();
    hero.adoptButton()->click();
    EXPECT_TRUE(hero.adoptButton()->isLoading());
    ASSERT_TRUE(harness.desktopCat.drawAsked(tabText("Clips/idle-sit.mov: The clip can't be opened.")));
    EXPECT_EQ(said, std::vector<QString>{CatCopy::notAdopted(tabText("Miso"))});
    EXPECT_EQ(harness.store->activeID(), tabText("vantel-cat"));
    ASSERT_NE(hero.adoptButton(), nullptr);
    EXPECT_FALSE(hero.adoptButton()->isLoading());
    EXPECT_EQ(card(*shown, "miso").chip().title(), tabText("Previewing"));
    EXPECT_EQ(card(*shown, "vantel-cat").chip().title(), tabText("On your desktop"));
    EXPECT_EQ(shown->adoptions(), 0);
    design.timers.advance(1s);
    EXPECT_TRUE(harness.desktopCat.shown.empty()) << "no celebration";
}

// A cat the studio fetched and could not install (from its link, which
// opens this tab) is said here in a toast while the tab is on screen, and
// as soon as it is shown when the refusal came first (the window the link
// opened was not up yet); the Create tab says it once the person went there.
TEST_F(CatsTabTest, ACatTheStudioCouldNotInstallIsSaidInAToastOnceTheTabIsOnScreen)
{
    threeCats();
    auto shown = tab();
    const QString sentence = CatCopy::notAdded(tabText("Mochi"));
    Q_EMIT harness.studio.notInstalled(sentence);
    ASSERT_TRUE(harness.toastCenter.current());
    EXPECT_EQ(harness.shownToast(), sentence);
    EXPECT_EQ(harness.toastCenter.current()->tone, NemiTone::warning);
    const QUuid said = harness.toastCenter.current()->id;

    shown->hide();
    const QString again = CatCopy::filesOverlap(tabText("Mochi"));
    Q_EMIT harness.studio.notInstalled(again);
    EXPECT_EQ(harness.toastCenter.current()->id, said) << "nothing said while the tab is not on screen";
    shown->show();
    EXPECT_EQ(harness.shownToast(), again) << "said once the tab is shown";
    const QUuid saidAgain = harness.toastCenter.current()->id;
    shown->hide();
    shown->show();
    EXPECT_EQ(harness.toastCenter.current()->id, saidAgain) << "said once";

    // Said before the tab was made.
    shown.reset();
    Q_EMIT harness.studio.notInstalled(sentence);
    auto made = tab();
    EXPECT_NE(harness.toastCenter.current()->id, saidAgain);
    EXPECT_EQ(harness.shownToast(), sentence);

    // The person went to another tab: the Create tab's notice says it.
    const QUuid last = harness.toastCenter.current()->id;
    made->hide();
    Q_EMIT harness.studio.notInstalled(again);
    harness.model->setTab(HomeTab::create);
    harness.model->setTab(HomeTab::cats);
    made->show();
    EXPECT_EQ(harness.toastCenter.current()->id, last);
}

TEST_F(CatsTabTest, KeepDeletesNothingAndDeleteMovesThePreviewOffTheCatWithAToast)
{
    threeCats();
    harness.store->setActiveID(tabText("biscuit"));
    preview.setID(tabText("biscuit"));
    auto shown = tab();
    ASSERT_NE(shown->hero()->trashButton(), nullptr);
    shown->hero()->trashButton()->click();
    ASSERT_EQ(shown->confirmDelete(), harness.store->cat(tabText("biscuit")));
    EXPECT_EQ(shown->confirmation()->titleText().text(), tabText("Say goodbye to Biscuit?"));
    EXPECT_EQ(shown->confirmation()->messageText().text(),
        tabText("Biscuit's clips are removed from this computer. Cats you made stay in your account."));

    answer(*shown, "Keep");
    EXPECT_FALSE(shown->confirmDelete().has_value());
    EXPECT_TRUE(harness.store->cat(tabText("biscuit")).has_value());
    EXPECT_EQ(harness.shownToast(), QString());

    // Escape is keeping too.
    shown->askToDelete(*harness.store->cat(tabText("miso")));
    QTest::keyClick(shown->confirmation(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown->confirmDelete().has_value());
    EXPECT_TRUE(harness.store->cat(tabText("miso")).has_value());

    // The previewed cat on the desktop: the preview goes to the built-in cat.
    shown->hero()->trashButton()->click();
    answer(*shown, "Delete");
    EXPECT_FALSE(harness.store->cat(tabText("biscuit")).has_value());
    EXPECT_EQ(preview.id(), tabText("vantel-cat"));
    EXPECT_EQ(harness.store->activeID(), tabText("vantel-cat"));
    EXPECT_EQ(harness.shownToast(), tabText("Biscuit is gone from this computer."));
    EXPECT_EQ(shown->previewCat()->id, tabText("vantel-cat"));
    EXPECT_FALSE(shown->grid()->cards().contains(tabText("biscuit")));

    // Another cat than the previewed one leaves the preview alone.
    card(*shown, "miso").makeMenu()->actions().back()->trigger();
    answer(*shown, "Delete");
    EXPECT_EQ(preview.id(), tabText("vantel-cat"));
}

TEST_F(CatsTabTest, DeletingAPreviewedCatNotOnTheDesktopPreviewsTheActiveCat)
{
    threeCats();
    preview.setID(tabText("miso"));
    auto shown = tab();
    shown->askToDelete(*harness.store->cat(tabText("miso")));
    answer(*shown, "Delete");
    EXPECT_EQ(preview.id(), tabText("vantel-cat"));
    EXPECT_EQ(shown->hero()->cat().id, tabText("vantel-cat"));
}

TEST_F(CatsTabTest, ARemovalThatFailsWarnsAndTheCatStaysListedAndPreviewed)
{
    harness.store = std::make_unique<CatStore>(QUrl::fromLocalFile(harness.folder.filePath(tabText("bundle"))),
        QUrl::fromLocalFile(harness.folder.filePath(tabText("user"))), harness.settings, harness.downloader,
        [](const QString&) { return false; });
    threeCats();
    preview.setID(tabText("miso"));
    auto shown = tab();
    shown->askToDelete(*harness.store->cat(tabText("miso")));
    answer(*shown, "Delete");
    EXPECT_EQ(harness.shownToast(), tabText("Miso could not be removed from this computer."));
    EXPECT_EQ(harness.toastCenter.current()->tone, NemiTone::warning);
    EXPECT_TRUE(harness.store->cat(tabText("miso")).has_value());
    EXPECT_EQ(preview.id(), tabText("miso"));
    EXPECT_TRUE(shown->grid()->cards().contains(tabText("miso")));
}

// A pack's "cat.json" named the cat "../evil": the tab said it was gone
// while its card stayed and its folder was never touched.
TEST_F(CatsTabTest, AMadeCatWhoseFileGivesAnotherIdIsDeletedByItsFolder)
{
    threeCats();
    const QDir evil(harness.folder.filePath(tabText("user/evil")));
    ASSERT_TRUE(evil.mkpath(tabText(".")));
    QFile json(evil.filePath(tabText("cat.json")));
    ASSERT_TRUE(json.open(QIODevice::WriteOnly));
    json.write(R"({"id":"../evil","name":"Evil","source":"generated"})");
    json.close();
    harness.store->reload();
    const auto cat = harness.store->cat(tabText("evil"));
    ASSERT_TRUE(cat.has_value());
    preview.setID(cat->id);
    auto shown = tab();
    ASSERT_TRUE(shown->grid()->cards().contains(cat->id));
    shown->askToDelete(*cat);
    answer(*shown, "Delete");
    EXPECT_EQ(harness.shownToast(), tabText("Evil is gone from this computer."));
    EXPECT_FALSE(evil.exists());
    EXPECT_FALSE(shown->grid()->cards().contains(cat->id));
    EXPECT_EQ(preview.id(), tabText("vantel-cat"));
}

TEST_F(CatsTabTest, APreviewIdOfNoCatShowsTheActiveCatWithNoCardSelected)
{
    threeCats();
    preview.setID(tabText("deleted-long-ago"));
    auto shown = tab();
    EXPECT_EQ(shown->hero()->cat().id, tabText("vantel-cat"));
    for (const auto& [id, shownCard] : shown->grid()->cards()) {
        EXPECT_FALSE(shownCard->isSelected()) << id.toStdString();
        EXPECT_FALSE(static_cast<NemiCard*>(shownCard->button().label())->isSelected());
    }
}

TEST_F(CatsTabTest, ThreeCatsAnActivePresetAndASelectedMadeCat)
{
    threeCats();
    preview.setID(tabText("biscuit"));
    auto shown = tab();
    EXPECT_EQ(shown->badge()->text(), tabText("3"));
    EXPECT_EQ(shown->badge()->spokenLabel(), tabText("3 cats"));
    ASSERT_EQ(shown->grid()->cards().size(), 3U);

    CatCard& preset = card(*shown, "vantel-cat");
    EXPECT_EQ(preset.chip().title(), tabText("On your desktop"));
    EXPECT_TRUE(preset.makeMenu()->actions().isEmpty()) << "an active preset has no menu items";
    EXPECT_EQ(preset.tagline().text(),
        tabText("Comes with Nemi · pops up by a file, a Skip button or an app's window and taps it with one paw."));

    CatCard& selected = card(*shown, "biscuit");
    EXPECT_EQ(selected.chip().title(), tabText("Previewing"));
    EXPECT_TRUE(static_cast<NemiCard*>(selected.button().label())->isSelected());
    QStringList items;
    const std::unique_ptr<QMenu> menu = selected.makeMenu();
    for (QAction* item : menu->actions()) {
        items.append(item->text());
    }
    EXPECT_EQ(items, (QStringList{tabText("Adopt Biscuit"), tabText("Delete")}));
    EXPECT_EQ(selected.tagline().text(), tabText("Made by you · cannot tap a file or a button for you."));
    EXPECT_EQ(card(*shown, "miso").chip().title(), tabText("Tap to preview"));

    PreviewHero& hero = *shown->hero();
    EXPECT_EQ(hero.title().text(), tabText("Biscuit"));
    EXPECT_EQ(hero.hint().text(), tabText("Click Biscuit to make it react."));
    EXPECT_EQ(hero.chipTitles(), (QStringList{tabText("sits"), tabText("loafs")})) << "an unknown lying pose has no phrase";
    EXPECT_EQ(hero.trashButton()->toolTip(), tabText("Delete Biscuit"));

    // A card previews its cat; a preset in the preview has no trash button.
    preset.button().click();
    EXPECT_EQ(preview.id(), tabText("vantel-cat"));
    EXPECT_EQ(hero.cat().id, tabText("vantel-cat"));
    EXPECT_EQ(hero.trashButton(), nullptr);
    EXPECT_EQ(hero.adoptButton(), nullptr) << "on the desktop: the chip instead";
    EXPECT_EQ(selected.chip().title(), tabText("Tap to preview"));
    EXPECT_EQ(preset.chip().title(), tabText("On your desktop")) << "on the desktop wins over previewing";
    EXPECT_TRUE(preset.isSelected());
    ASSERT_TRUE(shown->lastMotion().has_value());
    EXPECT_EQ(shown->lastMotion()->spring, (SpringCurve{0.35, 1.0}));
}

// A cat's name comes from its pack: its menu and its goodbye show it as it
// stands, no "&" taken for a key and no markup for markup.
TEST_F(CatsTabTest, ACatsNameShowsAsItStandsInItsMenuAndItsGoodbye)
{
    addCat("odd", "R&D <b>x</b>", CatSource::generated);
    harness.store->reload();
    preview.setID(tabText("odd"));
    auto shown = tab();
    const std::unique_ptr<QMenu> menu = card(*shown, "odd").makeMenu();
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(menu.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->child(0)->text(QAccessible::Name), tabText("Adopt R&D <b>x</b>"));
    EXPECT_TRUE(QKeySequence::mnemonic(menu->actions().at(0)->text()).isEmpty()) << "no key adopts it";

    shown->askToDelete(*harness.store->cat(tabText("odd")));
    ASSERT_NE(shown->confirmation(), nullptr);
    NemiConfirmation& asked = *shown->confirmation();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&asked)->text(QAccessible::Name),
        tabText("Say goodbye to R&D <b>x</b>?"));
    for (NemiText* line : {&asked.titleText(), &asked.messageText()}) {
        EXPECT_EQ(QAccessible::queryAccessibleInterface(line)->text(QAccessible::Name), line->text());
        EXPECT_TRUE(line->text().contains(tabText("R&D <b>x</b>"))) << line->text().toStdString();
    }
    answer(*shown, "Keep");
}

TEST_F(CatsTabTest, ScreenReadersHearACardAsOneButtonThatCanAdopt)
{
    threeCats();
    preview.setID(tabText("biscuit"));
    auto shown = tab();
    QAccessibleInterface* preset = QAccessible::queryAccessibleInterface(&card(*shown, "vantel-cat").button());
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->role(), QAccessible::Button);
    EXPECT_EQ(preset->text(QAccessible::Name), tabText("Vantel, on your desktop"));
    EXPECT_EQ(preset->text(QAccessible::Description), tabText("Shows it in the preview."));
    EXPECT_EQ(preset->childCount(), 0);
    EXPECT_FALSE(preset->state().selected);
    // Adopting is offered also to the cat on the desktop.
    ASSERT_TRUE(preset->actionInterface()->actionNames().contains(tabText("Adopt Vantel")));
    preset->actionInterface()->doAction(tabText("Adopt Vantel"));
    EXPECT_EQ(shown->adoptions(), 1);

    QAccessibleInterface* selected = QAccessible::queryAccessibleInterface(&card(*shown, "biscuit").button());
    EXPECT_EQ(selected->text(QAccessible::Name), tabText("Biscuit"));
    EXPECT_TRUE(selected->state().selected);

    QAccessibleInterface* tile = QAccessible::queryAccessibleInterface(&shown->grid()->tile());
    ASSERT_NE(tile, nullptr);
    EXPECT_GE(tile->childCount(), 3) << "the texts and the button one by one";
}

TEST_F(CatsTabTest, WithoutCatsTheEmptyStateOffersANewCatOnlyWhileMakingIsOpen)
{
    auto shown = tab();
    ASSERT_NE(shown->emptyState(), nullptr);
    EXPECT_EQ(shown->hero(), nullptr);
    EXPECT_EQ(shown->emptyState()->messageText()->text(), tabText("Every desk needs a cat."));
    ASSERT_NE(shown->emptyState()->actionButton(), nullptr);
    harness.model->setTab(HomeTab::cats);
    shown->emptyState()->actionButton()->click();
    EXPECT_EQ(harness.model->tab(), HomeTab::create);

    harness.studio.setCatalog(Catalog{.creation = Catalog::Creation{false}});
    ASSERT_NE(shown->emptyState(), nullptr);
    EXPECT_EQ(shown->emptyState()->actionButton(), nullptr);
}

TEST_F(CatsTabTest, TheTileInvitesWhileMakingIsOpenAndSaysComingSoonWithoutAButtonOtherwise)
{
    threeCats();
    auto shown = tab();
    NewCatTile& tile = shown->grid()->tile();
    EXPECT_EQ(tile.title().text(), tabText("Make a new cat"));
    ASSERT_NE(tile.button(), nullptr);
    tile.button()->click();
    EXPECT_EQ(harness.model->tab(), HomeTab::create);

    harness.studio.setCatalog(Catalog{.creation = Catalog::Creation{false}});
    EXPECT_EQ(tile.title().text(), tabText("Coming soon"));
    EXPECT_EQ(tile.subtitle().text(), tabText("Everyone has the same first cat for now."));
    EXPECT_EQ(tile.button(), nullptr);
}

TEST_F(CatsTabTest, AHundredCatsBuildOnlyTheCardsInViewAndMoreAsTheyScrollIn)
{
    addCat("vantel-cat", "Vantel", CatSource::preset);
    for (int i = 1; i < 100; ++i) {
        const QByteArray id = "cat-" + QByteArray::number(i).rightJustified(3, '0');
        addCat(id.constData(), id.constData(), CatSource::generated);
    }
    harness.store->reload();
    auto shown = tab(QSize(900, 900));
    EXPECT_EQ(shown->badge()->text(), tabText("99+"));
    EXPECT_EQ(shown->badge()->spokenLabel(), tabText("100 cats"));
    const std::size_t first = shown->grid()->cards().size();
    EXPECT_GT(first, 0U);
    EXPECT_LT(first, 20U) << "only the cards in view";
    EXPECT_EQ(looked.size(), first) << "a card looks its cat up when it is made";
    EXPECT_EQ(CatGrid::columnsFor(shown->grid()->width()).count, 4);

    shown->scrollArea().verticalScrollBar()->setValue(shown->scrollArea().verticalScrollBar()->maximum());
    EXPECT_GT(shown->grid()->cards().size(), first);
    EXPECT_TRUE(shown->grid()->cards().contains(tabText("cat-099")));
    EXPECT_LT(shown->grid()->cards().size(), 100U);
}

TEST_F(CatsTabTest, TheGridFitsColumnsOf200To260SixteenApart)
{
    struct Case {
        int width;
        int count;
        int each;
    };
    const Case cases[] = {{150, 1, 200}, {416, 2, 200}, {415, 1, 260}, {600, 2, 260}, {900, 4, 213}};
    for (const Case& c : cases) {
        const CatGrid::Columns columns = CatGrid::columnsFor(c.width);
        EXPECT_EQ(columns.count, c.count) << c.width;
        EXPECT_EQ(columns.width, c.each) << c.width;
    }
}

TEST_F(CatsTabTest, ANarrowWindowStacksThePreviewAndAWideOneSetsItSideBySide)
{
    threeCats();
    auto shown = tab(QSize(900, 700));
    EXPECT_TRUE(shown->hero()->isSideBySide());
    shown->resize(600, 700);
    EXPECT_FALSE(shown->hero()->isSideBySide());
    shown->resize(900, 700);
    EXPECT_TRUE(shown->hero()->isSideBySide());
}

TEST_F(CatsTabTest, UnderReducedMotionTheChangesCrossfadeAndHoveringDoesNotGrowThePicture)
{
    design.accessibility.reduces = true;
    threeCats();
    auto shown = tab();
    card(*shown, "miso").button().click();
    ASSERT_TRUE(shown->lastMotion().has_value());
    EXPECT_EQ(*shown->lastMotion(), crossfade);
    CatCard& hovered = card(*shown, "miso");
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&hovered, &enter);
    EXPECT_TRUE(hovered.isHovering());
    design.timers.advance(1s);
    EXPECT_EQ(hovered.pictureScale(), 1.0);
    // The next hover with motion welcome grows it.
    design.accessibility.reduces = false;
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&hovered, &leave);
    QCoreApplication::sendEvent(&hovered, &enter);
    design.timers.advance(1s);
    EXPECT_EQ(hovered.pictureScale(), 1.05);
}

TEST_F(CatsTabTest, ACardsPictureGrowsOnThePressSpringWhileHoveredAndFadesInOverTheMarkAsTheCardShows)
{
    threeCats();
    QImage drawn(64, 64, QImage::Format_ARGB32);
    drawn.fill(Qt::darkGreen);
    picture = drawn;
    auto shown = tab();
    CatCard& shownCard = card(*shown, "miso");
    ASSERT_TRUE(shownCard.hasPicture());
    const QWidget* mark = shownCard.findChild<NemiMark*>();
    ASSERT_NE(mark, nullptr);
    // Each motion's value at the start, a few frames in, and at rest.
    const struct {
        const char* name;
        std::function<void()> change;
        std::function<double()> value;
        double from;
        double to;
    } cases[] = {
        {"the picture fades in as the card shows", [] {}, [&] { return shownCard.pictureOpacity(); }, 0.0, 1.0},
        {"hovered, it grows", [&] {
             QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
             QCoreApplication::sendEvent(&shownCard, &enter);
         },
            [&] { return shownCard.pictureScale(); }, 1.0, 1.05},
        {"left, it shrinks back", [&] {
             QEvent leave(QEvent::Leave);
             QCoreApplication::sendEvent(&shownCard, &leave);
         },
            [&] { return shownCard.pictureScale(); }, 1.05, 1.0},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        each.change();
        EXPECT_DOUBLE_EQ(each.value(), each.from);
        design.timers.advance(48ms);
        EXPECT_GT(std::abs(each.value() - each.from), 0.0);
        EXPECT_GT(std::abs(each.to - each.from), std::abs(each.value() - each.from) - 0.01);
        design.timers.advance(1s);
        EXPECT_DOUBLE_EQ(each.value(), each.to);
        EXPECT_EQ(mark->isVisible(), false) << "the mark has given way to the picture";
    }
}

TEST_F(CatsTabTest, SelectingAndAdoptingCrossFadeTheCardsAndThePreviewAlongTheirSprings)
{
    for (const bool reduces : {false, true}) {
        SCOPED_TRACE(reduces ? "reduced motion" : "full motion");
        design.accessibility.reduces = reduces;
        if (!harness.model) {
            threeCats();
        }
        harness.store->setActiveID(tabText("vantel-cat"));
        harness.desktopCat.drawAsked();
        preview.setID(tabText("vantel-cat"));
        auto shown = tab();
        CatCard& miso = card(*shown, "miso");
        PreviewHero& hero = *shown->hero();

        // Selecting: the cards' looks cross-fade, the new cat's details fade in.
        miso.button().click();
        ASSERT_NE(miso.fadingLook(), nullptr) << "the old chip and border fade out";
        EXPECT_EQ(hero.detailsOpacity(), 0.0);
        design.timers.advance(48ms);
        EXPECT_GT(hero.detailsOpacity(), 0.0);
        EXPECT_LT(hero.detailsOpacity(), 1.0);
        design.timers.advance(1s);
        EXPECT_EQ(miso.fadingLook(), nullptr);
        EXPECT_EQ(hero.detailsOpacity(), 1.0);
        EXPECT_EQ(miso.chip().title(), tabText("Previewing"));

        // Adopting: the preview's button and chip trade places as they fade.
        ASSERT_NE(hero.adoptButton(), nullptr);
        hero.adoptButton()->click();
        ASSERT_TRUE(harness.desktopCat.drawAsked());
        ASSERT_NE(hero.fadingLook(), nullptr);
        EXPECT_EQ(hero.detailsOpacity(), 1.0) << "the same cat's details do not fade in again";
        ASSERT_NE(miso.fadingLook(), nullptr);
        // The crossfade of reduced motion is over in 0.15 s; the pop spring is not.
        design.timers.advance(160ms);
        EXPECT_EQ(hero.fadingLook() == nullptr, reduces);
        design.timers.advance(1s);
        EXPECT_EQ(hero.fadingLook(), nullptr);
        EXPECT_EQ(miso.fadingLook(), nullptr);
        EXPECT_EQ(miso.chip().title(), tabText("On your desktop"));
    }
}

} // namespace
} // namespace nemi
