#include "app/menubar/MenuBarController.h"
#include "app/menubar/MenuBarHeader.h"
#include "model/AppModel.h"
#include "platform/AppNotifications.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiMark.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiText.h"
#include "ui/design/SymbolCatalog.h"

#include "support/TestText.h"
#include "support/app/ModelHarness.h"
#include "support/app/RecordingStatusItem.h"
#include "support/app/RecordingWindows.h"
#include "support/design/TestDesign.h"
#include "support/overlay/X11Session.h"

#include <QAccessible>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace nemi {
namespace {

using namespace std::chrono_literals;

using nemi::test::q;

// The controller over the model with recording neighbours, on the private X
// display (the menu and its header are real widgets).
class MenuBarControllerTest : public test::X11Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(X11Test::SetUp());
        harness = std::make_unique<test::ModelHarness>();
    }

    void TearDown() override
    {
        controller.reset();
        harness.reset();
    }

    MenuBarController& make()
    {
        harness->make();
        controller = std::make_unique<MenuBarController>(MenuBarController::Neighbours{
            .model = *harness->model,
            .home = home,
            .chat = chat,
            .item = item,
            .notifications = notifications,
            .design = design.context,
            .stop = [this] { ++stops; },
            .quit = [this] { ++quits; },
            .modifiers = [this] { return held; },
        });
        return *controller;
    }

    AppModel& model() const { return *harness->model; }
    // Lets the model's queued change notices reach the controller.
    static void settle() { QCoreApplication::processEvents(); }

    // Opens the menu as a click on the icon does, and closes it again.
    void openMenu()
    {
        QMenu& menu = controller->menu().menu();
        menu.popup(QPoint(100, 100));
        ASSERT_TRUE(processEventsUntil([&] { return menu.isVisible(); }));
        menu.hide();
    }

    QImage glyph(double angle, bool dimmed, bool dot, ColorScheme scheme = ColorScheme::light)
    {
        return reference.image({angle, dimmed, dot, scheme}, 22);
    }

    static QImage symbol(const char* name) { return SymbolCatalog::icon(q(name), Qt::black).pixmap(16).toImage(); }

    std::unique_ptr<test::ModelHarness> harness;
    test::TestDesign design;
    test::RecordingStatusItem item;
    test::RecordingHomeWindow home;
    test::RecordingChatBar chat;
    AppNotifications notifications;
    Qt::KeyboardModifiers held = Qt::NoModifier;
    int stops = 0;
    int quits = 0;
    MenuBarGlyph reference;
    std::unique_ptr<MenuBarController> controller;
};

TEST_F(MenuBarControllerTest, SignedOutTheIconCarriesTheDotAndTheHeaderOffersSignIn)
{
    make();
    const auto& shown = controller->shownStatus();
    ASSERT_TRUE(shown.has_value());
    EXPECT_FALSE(shown->signedIn);
    EXPECT_EQ(item.toolTip, q("Nemi. Sign in to start chatting."));
    EXPECT_EQ(item.label, q("Nemi, Sign in to start chatting."));
    ASSERT_EQ(item.icons.size(), 1u);
    EXPECT_EQ(item.icons.back(), glyph(0, false, true));
    // The dot: 7 pixels of the brand colour, 5.5 right of and below the centre.
    EXPECT_EQ(item.icons.back().pixelColor(16, 16), toQColor(NemiPalette::brandFill, ColorScheme::light));
    EXPECT_FALSE(controller->isWiggling());

    const MenuBarHeader* header = controller->menu().header();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->title().text(), q("Nemi"));
    EXPECT_EQ(header->sentence().text(), q("Sign in to start chatting."));
    EXPECT_EQ(header->mark().expression(), NemiExpression::happy);
    EXPECT_TRUE(header->signInButton().isVisibleTo(header));
    EXPECT_EQ(header->signInButton().toolTip(), q("Sign in to Nemi"));
    EXPECT_FALSE(controller->menu().reviewItem()->isVisible());
}

TEST_F(MenuBarControllerTest, AtLargeTextTheHeadersSentenceTakesTwoLinesAtMost)
{
    design.accessibility.scale = 1.6;
    make();
    const MenuBarHeader& header = *controller->menu().header();
    const NemiText& sentence = header.sentence();
    EXPECT_EQ(sentence.text(), q("Sign in to start chatting."));
    const int twoLines = NemiText(design.context, q("A B"), NemiTextStyle::caption).heightForWidth(1);
    const NemiText unlimited(design.context, sentence.text(), NemiTextStyle::caption);
    ASSERT_GT(unlimited.heightForWidth(sentence.width()), twoLines) << "the whole sentence would take more lines";
    EXPECT_EQ(sentence.height(), twoLines);
    EXPECT_EQ(header.height(), header.fittingHeight());
}

TEST_F(MenuBarControllerTest, PausedWhileTheAgentWorksTheIconDimsAndKeepsStill)
{
    harness->tokens.saveToken(q("tok"));
    make();
    model().agentChanged(AnimationName::working);
    settle();
    EXPECT_TRUE(controller->isWiggling());
    EXPECT_EQ(controller->menu().header()->mark().expression(), NemiExpression::working);

    model().setPaused(true);
    settle();
    EXPECT_EQ(item.toolTip, q("Nemi. Napping. The cat is paused."));
    EXPECT_EQ(item.icons.back(), glyph(0, true, false));
    // Half as opaque as the plain glyph, and no dot while signed in.
    EXPECT_NEAR(qAlpha(item.icons.back().pixel(11, 11)), qAlpha(glyph(0, false, false).pixel(11, 11)) / 2, 1);
    EXPECT_EQ(qAlpha(item.icons.back().pixel(17, 17)), qAlpha(glyph(0, true, false).pixel(17, 17)));
    EXPECT_FALSE(controller->isWiggling());
    QAction* pause = controller->menu().pauseItem();
    EXPECT_EQ(pause->text(), q("Resume cat\tCtrl+P"));
    EXPECT_EQ(pause->icon().pixmap(16).toImage(),
        SymbolCatalog::icon(q("play.fill"), toQColor(NemiPalette::ink, ColorScheme::light)).pixmap(16).toImage());
    EXPECT_EQ(controller->menu().header()->mark().expression(), NemiExpression::sleepy);
    EXPECT_FALSE(controller->menu().header()->signInButton().isVisibleTo(controller->menu().header()));
}

TEST_F(MenuBarControllerTest, AWaitingApprovalShowsTheReviewItemAndWiggles)
{
    harness->tokens.saveToken(q("tok"));
    make();
    EXPECT_EQ(item.toolTip, q("Nemi. Ready when you are."));
    model().agentChanged(AnimationName::waitingApproval);
    settle();
    EXPECT_EQ(item.toolTip, q("Nemi. Waiting for your OK"));
    EXPECT_TRUE(controller->menu().reviewItem()->isVisible());
    EXPECT_TRUE(controller->isWiggling());
    EXPECT_EQ(controller->menu().header()->mark().expression(), NemiExpression::thinking);

    std::vector<QString> posted;
    QObject::connect(&notifications, &AppNotifications::posted, [&](const QString& name) { posted.push_back(name); });
    controller->menu().reviewItem()->trigger();
    EXPECT_EQ(posted, std::vector<QString>{q("Nemi.approvalFocusRequested")});

    model().agentChanged(std::nullopt);
    settle();
    EXPECT_FALSE(controller->menu().reviewItem()->isVisible());
    EXPECT_FALSE(controller->isWiggling());
}

TEST_F(MenuBarControllerTest, TheGlyphWigglesEveryTwelfthOfASecondUntilLessMotionIsAsked)
{
    harness->tokens.saveToken(q("tok"));
    make();
    model().agentChanged(AnimationName::thinking);
    settle();
    EXPECT_EQ(item.icons.back(), glyph(0, false, false));
    for (const double angle : {8.0, 0.0, -8.0, 0.0, 0.0, 8.0}) {
        const std::size_t icons = item.icons.size();
        design.timers.advance(119ms);
        EXPECT_EQ(item.icons.size(), icons) << "not before its time";
        design.timers.advance(1ms);
        ASSERT_EQ(item.icons.size(), icons + 1);
        EXPECT_EQ(item.icons.back(), glyph(angle, false, false)) << angle;
        ASSERT_TRUE(controller->isWiggling());
    }

    // A change that leaves the status as it was sets no icon and keeps the step.
    const std::size_t icons = item.icons.size();
    model().replyChanged(q("Still thinking."));
    settle();
    EXPECT_EQ(item.icons.size(), icons);
    design.timers.advance(120ms);
    EXPECT_EQ(item.icons.back(), glyph(0, false, false)) << "the step after 8 degrees";
    design.timers.advance(120ms);
    EXPECT_EQ(item.icons.back(), glyph(-8, false, false));

    // Less motion stops the wiggle at its next step, upright.
    design.accessibility.reduces = true;
    design.timers.advance(120ms);
    EXPECT_EQ(item.icons.back(), glyph(0, false, false));
    EXPECT_FALSE(controller->isWiggling());
    EXPECT_EQ(design.timers.pending(), 0u);

    // And a new busy status does not start it.
    model().agentChanged(AnimationName::working);
    settle();
    EXPECT_FALSE(controller->isWiggling());
}

TEST_F(MenuBarControllerTest, TheDotFollowsTheSchemeWithoutAStatusChange)
{
    make();
    const std::size_t icons = item.icons.size();
    design.system.set(ColorScheme::dark);
    EXPECT_EQ(item.icons.size(), icons + 1);
    EXPECT_EQ(item.icons.back(), glyph(0, false, true, ColorScheme::dark));
    EXPECT_EQ(item.icons.back().pixelColor(16, 16), toQColor(NemiPalette::brandFill, ColorScheme::dark));
}

TEST_F(MenuBarControllerTest, TheMenuListsItsEntriesInOrderWithKeysAndSymbols)
{
    make();
    struct Entry {
        const char* text; // nullptr: a separator
        const char* symbol; // nullptr: none
    };
    const Entry entries[] = {
        {"", nullptr}, // the header
        {nullptr, nullptr},
        {"Ask Nemi…\tCtrl+Alt+Space", "text.bubble.fill"},
        {"Open Nemi\tCtrl+O", "macwindow"},
        {"Choose a cat…", "pawprint.fill"},
        {"Review request…", "exclamationmark.bubble.fill"},
        {"Tricks", "sparkles"},
        {nullptr, nullptr},
        {"Pause cat\tCtrl+P", "pause.fill"},
        {"Stop everything\tCtrl+Alt+Super+.", "hand.raised.fill"},
        {nullptr, nullptr},
        {"Settings…\tCtrl+,", "gearshape.fill"},
        {"Debug", "ladybug.fill"},
        {nullptr, nullptr},
        {"Quit Nemi\tCtrl+Q", nullptr},
    };
    const QList<QAction*> actions = controller->menu().menu().actions();
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(std::size(entries)));
    EXPECT_EQ(actions[0], controller->menu().headerItem());
    const QColor ink = toQColor(NemiPalette::ink, ColorScheme::light);
    for (qsizetype i = 1; i < actions.size(); ++i) {
        const Entry& e = entries[i];
        const QAction* action = actions[i];
        if (!e.text) {
            EXPECT_TRUE(action->isSeparator()) << i;
            continue;
        }
        EXPECT_EQ(action->text(), q(e.text)) << i;
        if (e.symbol) {
            EXPECT_EQ(action->icon().pixmap(16).toImage(), SymbolCatalog::icon(q(e.symbol), ink).pixmap(16).toImage())
                << e.text;
        } else {
            EXPECT_TRUE(action->icon().isNull()) << e.text;
        }
    }
    EXPECT_EQ(actions[9]->toolTip(), q("Stops the cat and anything it is doing, right now."));
    EXPECT_GE(controller->menu().menu().sizeHint().width(), 296);
}

TEST_F(MenuBarControllerTest, DebugShowsOnlyWhileAltIsHeldAndPlaysForAWhile)
{
    make();
    held = Qt::AltModifier;
    openMenu();
    EXPECT_TRUE(controller->menu().debugItem()->isVisible());
    held = Qt::NoModifier;
    openMenu();
    EXPECT_FALSE(controller->menu().debugItem()->isVisible());

    QMenu* debug = controller->menu().debugItem()->menu();
    const QList<QAction*> items = debug->actions();
    // One item per animation, a separator, then the flip.
    ASSERT_EQ(items.size(), static_cast<qsizetype>(allCases<AnimationName>.size() + 2));
    QAction* waiting = nullptr;
    for (QAction* action : items) {
        if (action->text() == q("waiting_approval")) {
            waiting = action;
        }
    }
    ASSERT_NE(waiting, nullptr);
    waiting->trigger();
    ASSERT_EQ(harness->desktopCat.shown.size(), 1u);
    EXPECT_EQ(harness->desktopCat.shown[0], std::pair(AnimationName::waitingApproval, 2.4));

    QAction* flip = items.back();
    EXPECT_EQ(flip->text(), q("Flip facing"));
    flip->trigger();
    EXPECT_EQ(harness->desktopCat.facingNow, Facing::left);
    flip->trigger();
    EXPECT_EQ(harness->desktopCat.facingNow, Facing::right);
}

TEST_F(MenuBarControllerTest, TricksShowWhenTheCatKnowsThemAndEnableWhenItCanDoThemNow)
{
    make();
    QAction* tricks = controller->menu().tricksItem();
    QAction* highFive = tricks->menu()->actions().front();
    EXPECT_EQ(highFive->text(), q("High five"));

    openMenu();
    EXPECT_FALSE(tricks->isVisible()) << "the cat knows no tricks";

    harness->desktopCat.knownTricks = {CatTrick::highFive};
    harness->desktopCat.canPerformNow = false;
    openMenu();
    EXPECT_TRUE(tricks->isVisible());
    EXPECT_TRUE(highFive->isVisible());
    EXPECT_FALSE(highFive->isEnabled()) << "held, say, and unable to do it now";

    harness->desktopCat.canPerformNow = true;
    openMenu();
    EXPECT_TRUE(highFive->isEnabled());
    highFive->trigger();
    EXPECT_EQ(harness->desktopCat.performed, std::vector<CatTrick>{CatTrick::highFive});
}

TEST_F(MenuBarControllerTest, EachCommandReachesItsNeighbour)
{
    make();
    const QList<QAction*> actions = controller->menu().menu().actions();
    actions[2]->trigger();
    EXPECT_EQ(chat.shows, 1);
    actions[3]->trigger();
    actions[4]->trigger();
    actions[11]->trigger();
    using Shown = std::pair<std::optional<HomeTab>, std::optional<QString>>;
    EXPECT_EQ(home.shows, (std::vector<Shown>{{std::nullopt, std::nullopt}, {HomeTab::cats, std::nullopt},
                              {HomeTab::settings, std::nullopt}}));

    controller->menu().pauseItem()->trigger();
    EXPECT_TRUE(model().paused());
    EXPECT_TRUE(harness->desktopCat.paused);
    EXPECT_EQ(controller->menu().pauseItem()->text(), q("Resume cat\tCtrl+P")) << "at once, not at the next notice";
    controller->menu().pauseItem()->trigger();
    EXPECT_FALSE(model().paused());
    EXPECT_FALSE(harness->desktopCat.paused);

    // "Stop everything" runs the app's one stop routine, once.
    actions[9]->trigger();
    EXPECT_EQ(stops, 1);
}

TEST_F(MenuBarControllerTest, SignInClosesTheMenuThenOpensTheSheet)
{
    make();
    QMenu& menu = controller->menu().menu();
    bool menuOpenAtSignIn = true;
    home.onSignIn = [&] { menuOpenAtSignIn = menu.isVisible(); };
    menu.popup(QPoint(100, 100));
    ASSERT_TRUE(processEventsUntil([&] { return menu.isVisible(); }));
    NemiPillButton& button = controller->menu().header()->signInButton();
    ASSERT_TRUE(button.isVisible());
    // A click on the card beside the button does nothing.
    MenuBarHeader* header = controller->menu().header();
    QTest::mouseClick(header, Qt::LeftButton, Qt::NoModifier, QPoint(30, header->height() / 2));
    QCoreApplication::processEvents();
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(home.signIns, 0);

    QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, button.hitRect().center());
    EXPECT_EQ(home.signIns, 1);
    EXPECT_FALSE(menuOpenAtSignIn);
    EXPECT_FALSE(menu.isVisible());

    // From the keyboard: Return on the header signs in while it offers to.
    const auto returnOnHeader = [&] {
        menu.popup(QPoint(100, 100));
        ASSERT_TRUE(processEventsUntil([&] { return menu.isVisible(); }));
        menu.setActiveAction(controller->menu().headerItem());
        QTest::keyClick(&menu, Qt::Key_Return);
        EXPECT_TRUE(processEventsUntil([&] { return !menu.isVisible(); }));
    };
    menuOpenAtSignIn = true;
    returnOnHeader();
    EXPECT_EQ(home.signIns, 2);
    EXPECT_FALSE(menuOpenAtSignIn);

    harness->tokens.saveToken(q("tok"));
    model().accountChanged();
    settle();
    returnOnHeader();
    EXPECT_EQ(home.signIns, 2) << "signed in, the header offers nothing";
}

TEST_F(MenuBarControllerTest, ReturnRunsTheChosenItemAndEscapeClosesTheMenu)
{
    make();
    QMenu& menu = controller->menu().menu();
    menu.popup(QPoint(100, 100));
    ASSERT_TRUE(processEventsUntil([&] { return menu.isVisible(); }));
    QTest::keyClick(&menu, Qt::Key_Escape);
    EXPECT_TRUE(processEventsUntil([&] { return !menu.isVisible(); }));
    EXPECT_TRUE(home.shows.empty());

    menu.popup(QPoint(100, 100));
    ASSERT_TRUE(processEventsUntil([&] { return menu.isVisible(); }));
    // Down from the header: the first command, then the next.
    menu.setActiveAction(controller->menu().headerItem());
    QTest::keyClick(&menu, Qt::Key_Down);
    QTest::keyClick(&menu, Qt::Key_Down);
    ASSERT_NE(menu.activeAction(), nullptr);
    EXPECT_EQ(menu.activeAction()->text(), q("Open Nemi\tCtrl+O"));
    QTest::keyClick(&menu, Qt::Key_Return);
    EXPECT_TRUE(processEventsUntil([&] { return !menu.isVisible(); }));
    using Shown = std::pair<std::optional<HomeTab>, std::optional<QString>>;
    EXPECT_EQ(home.shows, (std::vector<Shown>{{std::nullopt, std::nullopt}}));
}

TEST_F(MenuBarControllerTest, TheHeaderIsRefittedBeforeTheMenuShows)
{
    make();
    QMenu& menu = controller->menu().menu();
    MenuBarHeader* header = controller->menu().header();
    menu.popup(QPoint(100, 100));
    ASSERT_TRUE(processEventsUntil([&] { return menu.isVisible(); }));
    const int signedOut = header->height();
    menu.hide();

    // Signed in with a long address: the header spans the menu, the title
    // is that address, and the sign-in button goes.
    const QString address = q("someone.with.a.rather.long.name@a-long-mail-domain.example.test");
    ASSERT_TRUE(harness->signIn(address));
    settle();
    EXPECT_EQ(header->title().text(), address);
    EXPECT_FALSE(header->signInButton().isVisibleTo(header));
    menu.popup(QPoint(100, 100));
    ASSERT_TRUE(processEventsUntil([&] { return menu.isVisible(); }));
    EXPECT_GE(header->width(), MenuBarHeader::narrowest);
    EXPECT_EQ(header->width(), menu.actionGeometry(controller->menu().headerItem()).width()) << "not a card in a wider menu";
    EXPECT_EQ(header->height(), header->fittingHeight());
    EXPECT_LE(header->height(), signedOut);
    EXPECT_EQ(menu.actionGeometry(controller->menu().headerItem()).height(), header->height());
    menu.hide();

    // Larger text, with the status as it was: the header grows when the menu
    // next opens, and the menu makes room for it.
    const int smallText = header->height();
    design.accessibility.scale = 1.6;
    menu.popup(QPoint(100, 100));
    ASSERT_TRUE(processEventsUntil([&] { return menu.isVisible(); }));
    EXPECT_GT(header->height(), smallText);
    EXPECT_EQ(header->height(), header->fittingHeight());
    EXPECT_EQ(menu.actionGeometry(controller->menu().headerItem()).height(), header->height());
    menu.hide();
}

TEST_F(MenuBarControllerTest, ScreenReadersFindNamedItemsAndAHeaderGroupWithoutTheMark)
{
    make();
    QMenu& menu = controller->menu().menu();
    menu.popup(QPoint(100, 100));
    ASSERT_TRUE(processEventsUntil([&] { return menu.isVisible(); }));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&menu);
    ASSERT_NE(list, nullptr);
    std::vector<QString> names;
    for (int i = 0; i < list->childCount(); ++i) {
        names.push_back(list->child(i)->text(QAccessible::Name));
    }
    EXPECT_NE(std::find(names.begin(), names.end(), q("Open Nemi\tCtrl+O")), names.end());

    QAccessibleInterface* header = QAccessible::queryAccessibleInterface(controller->menu().header());
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->role(), QAccessible::Grouping);
    std::vector<std::pair<QAccessible::Role, QString>> children;
    for (int i = 0; i < header->childCount(); ++i) {
        children.emplace_back(header->child(i)->role(), header->child(i)->text(QAccessible::Name));
    }
    using Child = std::pair<QAccessible::Role, QString>;
    EXPECT_EQ(children, (std::vector<Child>{{QAccessible::StaticText, q("Nemi")},
                            {QAccessible::StaticText, q("Sign in to start chatting.")},
                            {QAccessible::Button, q("Sign in")}}));
    menu.hide();
}

TEST_F(MenuBarControllerTest, ATrayThatDrawsTheMenuGetsTheHeaderAsPlainItems)
{
    item.plainMenu = true;
    make();
    const MenuBarMenu& menu = controller->menu();
    EXPECT_EQ(menu.header(), nullptr);
    const QList<QAction*> actions = menu.menu().actions();
    ASSERT_GE(actions.size(), 4);
    EXPECT_EQ(actions[0], menu.titleItem());
    EXPECT_EQ(actions[0]->text(), q("Nemi"));
    EXPECT_FALSE(actions[0]->isEnabled());
    EXPECT_EQ(actions[1]->text(), q("Sign in to start chatting."));
    EXPECT_FALSE(actions[1]->isEnabled());
    EXPECT_EQ(actions[2]->text(), q("Sign in"));
    EXPECT_TRUE(actions[2]->isVisible());
    EXPECT_TRUE(actions[3]->isSeparator());
    EXPECT_EQ(actions[5]->text(), q("Open Nemi")) << "no key text where the tray draws the menu";

    actions[2]->trigger();
    EXPECT_EQ(home.signIns, 1);

    harness->tokens.saveToken(q("tok"));
    model().accountChanged();
    settle();
    EXPECT_FALSE(actions[2]->isVisible());
    EXPECT_EQ(actions[1]->text(), q("Ready when you are."));

    // The address is the service's: an "&" in it marks no key.
    ASSERT_TRUE(harness->signIn(q("r&d@example.org")));
    settle();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&menu.menu())->child(0)->text(QAccessible::Name),
        q("r&d@example.org"));
    EXPECT_TRUE(QKeySequence::mnemonic(actions[0]->text()).isEmpty());
}

TEST_F(MenuBarControllerTest, QuitRunsTheAppsOneQuitRoutine)
{
    make();
    controller->menu().menu().actions().back()->trigger();
    EXPECT_EQ(quits, 1);
}

} // namespace
} // namespace nemi
