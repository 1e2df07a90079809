// The home window's view offscreen, over the model's recording neighbours
// and the real chat store against the stand-in service, with small stand-in
// panes and onboarding card: what it shows, its toolbar, toasts, banner,
// sheet and chat-list refreshes.

#include "ui/home/HomeView.h"
#include "ui/home/HomeWindowController.h"

#include "app/LiveConversationStore.h"
#include "chat/ConversationStore.h"
#include "model/AppModel.h"
#include "model/CatPreview.h"
#include "ui/account/SignInSheet.h"
#include "ui/account/SignInSheetHost.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiText.h"
#include "ui/design/NemiToast.h"
#include "ui/design/NemiToastCenter.h"
#include "ui/design/NemiToastHost.h"
#include "ui/home/SignInBanner.h"

#include "support/app/ModelHarness.h"
#include "support/design/DesignApplication.h"
#include "support/design/TestDesign.h"
#include "support/service/TestEventLoop.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGraphicsEffect>
#include <QTest>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWindow>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace nemi {
namespace {

using namespace Qt::Literals::StringLiterals;

QByteArray chatList(const char* id)
{
    return QStringLiteral(R"({"conversations":[{"id":"%1","title":"Chat","updatedAt":"2026-03-01T10:00:00Z","preview":"p"}]})")
        .arg(QLatin1String(id))
        .toUtf8();
}

class HomeViewTest : public ::testing::Test {
protected:
    HomeViewTest()
    {
        harness.chatsPort = &chatsPort;
        harness.make();
        const QString miso = harness.folder.filePath(u"user/miso"_s);
        QDir().mkpath(miso);
        QFile profile(miso + u"/cat.json"_s);
        profile.open(QIODevice::WriteOnly);
        profile.write(R"({"id":"miso","name":"Miso"})");
        profile.close();
        harness.store->reload();
        harness.putOnDesktop(u"miso"_s);
    }

    HomeView* makeView(QWidget* parent)
    {
        return new HomeView(
            HomeView::Parts{
                .model = *harness.model,
                .conversations = chats,
                .toasts = harness.toastCenter,
                .design = design.context,
                .panes = panes(),
            },
            parent);
    }

    // The view in a window of its own, as the home window holds it.
    HomeView& view()
    {
        if (!view_) {
            window.setLayout(new QVBoxLayout);
            window.layout()->setContentsMargins(0, 0, 0, 0);
            view_ = makeView(&window);
            window.layout()->addWidget(view_);
            window.resize(1080, 720);
            window.show();
        }
        return *view_;
    }

    // Each pane says its tab's name; the Cats pane remembers the preview
    // it was given; the onboarding card keeps its finish.
    HomeView::Panes panes()
    {
        const auto named = [this](const char* name) {
            return [this, name](QWidget* parent) {
                auto* pane = new QWidget(parent);
                pane->setObjectName(QString::fromLatin1(name));
                ++made[name];
                return pane;
            };
        };
        return {
            .chats = named("chats"),
            .cats =
                [this](QWidget* parent, CatPreview& preview) {
                    auto* pane = new QWidget(parent);
                    pane->setObjectName(u"cats"_s);
                    ++made["cats"];
                    givenPreview = &preview;
                    return pane;
                },
            .create = named("create"),
            .settings = named("settings"),
            .onboarding =
                [this](QWidget* parent, std::function<void()> onFinish) {
                    auto* card = new QWidget(parent);
                    card->setObjectName(u"onboarding"_s);
                    finishOnboarding = std::move(onFinish);
                    return card;
                },
        };
    }

    void completeOnboarding() { harness.model->setShowsOnboarding(false); }

    QString paneName() const { return view_->pane() ? view_->pane()->objectName() : QString(); }
    QWidget* catsPane() const { return view_->pane() ? view_->pane()->findChild<QWidget*>(u"cats"_s) : nullptr; }

    std::size_t listRequests() const
    {
        return std::ranges::count_if(
            harness.service.requests(), [](const auto& request) { return request.path == u"/v1/conversations"; });
    }

    void signOut()
    {
        harness.tokens.clear();
        harness.model->accountChanged();
    }

    QApplication& app = test::designApplication();
    test::TestDesign design;
    test::ModelHarness harness;
    ConversationStore chats{harness.api};
    LiveConversationStore chatsPort{chats};
    QWidget window;
    HomeView* view_ = nullptr;
    std::map<std::string, int> made;
    CatPreview* givenPreview = nullptr;
    std::function<void()> finishOnboarding;
};

TEST_F(HomeViewTest, AFirstLaunchShowsOnlyOnboardingAndFinishingFadesToTheSplitView)
{
    ASSERT_TRUE(harness.model->showsOnboarding()) << "never completed";
    HomeView& home = view();
    ASSERT_NE(home.onboarding(), nullptr);
    EXPECT_EQ(home.onboarding()->objectName(), u"onboarding"_s);
    EXPECT_EQ(home.shell(), nullptr);
    EXPECT_TRUE(made.empty()) << "no pane behind the card";

    for (const bool reduced : {false, true}) {
        design.accessibility.reduces = reduced;
        finishOnboarding();
        EXPECT_FALSE(harness.model->showsOnboarding());
        ASSERT_NE(home.shell(), nullptr);
        QPointer<QWidget> card = home.findChild<QWidget*>(u"onboarding"_s);
        ASSERT_NE(card, nullptr) << "the card fades out under the shell";
        const auto* fade = home.shell()->findChild<QVariantAnimation*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(fade, nullptr);
        EXPECT_EQ(fade->duration(), reduced ? 150 : 180);
        EXPECT_NE(home.shell()->graphicsEffect(), nullptr);
        EXPECT_TRUE(spinUntil([&] { return card.isNull(); })) << "the card stays";
        EXPECT_EQ(home.shell()->graphicsEffect(), nullptr) << "the shell draws plainly at rest";
        EXPECT_EQ(home.onboarding(), nullptr);
        // The welcome again, as the settings can replay it.
        const QPointer<QWidget> shell = home.shell();
        harness.model->setShowsOnboarding(true);
        ASSERT_NE(home.onboarding(), nullptr);
        EXPECT_EQ(home.shell(), nullptr);
        EXPECT_TRUE(spinUntil([&] { return shell.isNull(); })) << "the shell stays";
    }
}

TEST_F(HomeViewTest, SignedOutTheCatsTabShowsTheBannerWhoseEndingFollowsWhetherCatsCanBeMade)
{
    completeOnboarding();
    harness.model->setTab(HomeTab::cats);
    HomeView& home = view();
    ASSERT_NE(catsPane(), nullptr);
    ASSERT_NE(home.banner(), nullptr);
    EXPECT_EQ(home.banner()->text().text(), u"Sign in to chat with Miso and make new cats."_s);
    EXPECT_LT(home.banner()->geometry().bottom(), catsPane()->geometry().top()) << "over the gallery";

    harness.studio.setCatalog(Catalog{{u"m"_s, u"M"_s}, Catalog::Creation{false}});
    EXPECT_EQ(home.banner()->text().text(), u"Sign in to chat with Miso."_s);

    // Its button opens the sheet, except while onboarding shows (which has
    // its own sign-in step).
    SignInBanner alone(*harness.model, design.context);
    harness.model->setShowsOnboarding(true);
    alone.signInButton().click();
    EXPECT_FALSE(harness.model->showsSignIn());
    completeOnboarding();
    ASSERT_TRUE(spinUntil([&] { return home.onboarding() == nullptr && !home.findChild<QWidget*>(u"onboarding"_s); }));
    home.banner()->signInButton().click();
    EXPECT_TRUE(harness.model->showsSignIn());
    harness.model->setShowsSignIn(false);

    ASSERT_TRUE(harness.signIn(u"ada@example.org"_s));
    EXPECT_EQ(home.banner(), nullptr) << "signed in, the gallery alone";
    ASSERT_NE(catsPane(), nullptr);
}

TEST_F(HomeViewTest, TheToolbarOffersNewChatOnChatsAndNewCatOnCatsOnlyWhileCatsCanBeMade)
{
    completeOnboarding();
    harness.model->setTab(HomeTab::chats);
    HomeView& home = view();
    const auto item = [&]() -> QString { return home.toolbarButton() ? home.toolbarButton()->text() : QString(); };
    EXPECT_EQ(item(), u"New chat"_s);
    EXPECT_EQ(home.toolbarButton()->symbol(), u"square.and.pencil"_s);
    home.toolbarButton()->click();
    EXPECT_TRUE(chats.isDraftChat()) << "a new chat";

    harness.model->setTab(HomeTab::cats);
    EXPECT_EQ(item(), u"New cat"_s);
    EXPECT_EQ(home.toolbarButton()->toolTip(), u"Make a new cat (Ctrl+3)"_s);
    home.toolbarButton()->click();
    EXPECT_EQ(harness.model->tab(), HomeTab::create);
    EXPECT_EQ(item(), QString());

    harness.model->setTab(HomeTab::cats);
    harness.studio.setCatalog(Catalog{{u"m"_s, u"M"_s}, Catalog::Creation{false}});
    EXPECT_EQ(item(), QString()) << "making cats is closed";
    harness.model->setTab(HomeTab::settings);
    EXPECT_EQ(item(), QString());
}

TEST_F(HomeViewTest, SwitchingTabsReplacesThePaneWhileTheChosenPreviewStaysAndFollowsANewDesktopCat)
{
    completeOnboarding();
    harness.model->setTab(HomeTab::cats);
    HomeView& home = view();
    ASSERT_EQ(givenPreview, &home.preview());
    EXPECT_EQ(home.preview().id(), u"miso"_s);
    home.preview().setID(u"vantel-cat"_s);

    harness.model->setTab(HomeTab::settings);
    EXPECT_EQ(paneName(), u"settings"_s);
    harness.model->setTab(HomeTab::cats);
    EXPECT_EQ(made["cats"], 2) << "a fresh pane";
    EXPECT_EQ(givenPreview, &home.preview());
    EXPECT_EQ(home.preview().id(), u"vantel-cat"_s);

    harness.store->setActiveID(CatStore::kDefaultCatID);
    harness.store->setActiveID(u"miso"_s);
    EXPECT_EQ(home.preview().id(), u"miso"_s) << "the preview follows the desktop cat";
    // Gone once its fade ends, which a loaded machine may hold long.
    EXPECT_TRUE(spinUntil([&] { return home.findChildren<QWidget*>(u"settings"_s).isEmpty(); }, 3000))
        << "the left pane is gone";
}

TEST_F(HomeViewTest, ToastsSit96PointsAboveTheBottomOnChatsAnd20OnTheOtherTabs)
{
    completeOnboarding();
    harness.model->setTab(HomeTab::chats);
    HomeView& home = view();
    harness.toastCenter.show(NemiToastMessage{.text = u"Copied."_s, .systemImage = u"doc.on.doc"_s});
    ASSERT_NE(home.toastHost().toast(), nullptr);
    // At rest once it draws without its entrance's effect.
    ASSERT_TRUE(spinUntil([&] { return home.toastHost().toast()->graphicsEffect() == nullptr; }));
    const auto pillBottomGap = [&] {
        NemiToast* toast = home.toastHost().toast();
        return home.height() - toast->mapTo(&home, toast->pillRect().bottomLeft().toPoint()).y();
    };
    EXPECT_NEAR(pillBottomGap(), HomeView::chatsToastInset, 1);
    // The pill is drawn there: its colour above the line, the backdrop below.
    const QImage shot = home.grab().toImage();
    const int x = home.width() / 2;
    const int line = home.height() - HomeView::chatsToastInset;
    EXPECT_NE(shot.pixelColor(x, line - 4), shot.pixelColor(x, line + 12));

    harness.model->setTab(HomeTab::create);
    EXPECT_NEAR(pillBottomGap(), HomeView::toastInset, 1);
}

TEST_F(HomeViewTest, SigningInRefreshesTheChatListOnceAndSigningOutEmptiesItWithoutAsking)
{
    completeOnboarding();
    harness.service.script(u"GET"_s, u"/v1/conversations"_s, {200, chatList("c1")});
    view();
    // The waits are the checks: a request sent would reach the service within them.
    EXPECT_FALSE(spinUntil([&] { return listRequests() > 0; }, 100)) << "signed out";

    ASSERT_TRUE(harness.signIn(u"ada@example.org"_s));
    ASSERT_TRUE(spinUntil([&] { return chats.conversations().size() == 1; }));
    EXPECT_FALSE(spinUntil([&] { return listRequests() > 1; }, 100));
    EXPECT_EQ(listRequests(), 1u);

    signOut();
    EXPECT_TRUE(chats.conversations().empty());
    EXPECT_TRUE(chats.messagesByConversation().empty());
    EXPECT_EQ(chats.currentConversationID(), std::nullopt);
    EXPECT_FALSE(spinUntil([&] { return listRequests() > 1; }, 100)) << "signing out asks nothing";
}

// A quick switch of accounts: the first account's list, answered late, must
// not land over the second's.
TEST_F(HomeViewTest, AnOlderAccountsListAnsweredLateIsDropped)
{
    completeOnboarding();
    int asked = 0;
    harness.service.route(u"GET"_s, u"/v1/conversations"_s, [&](const auto&) {
        StandInService::Reply reply{200, ++asked == 1 ? chatList("first") : chatList("second")};
        reply.held = asked == 1;
        return reply;
    });
    view();
    ASSERT_TRUE(harness.signIn(u"ada@example.org"_s));
    ASSERT_TRUE(spinUntil([&] { return harness.service.heldReplies() == 1; }));
    signOut();
    ASSERT_TRUE(harness.signIn(u"bo@example.org"_s));
    ASSERT_TRUE(spinUntil([&] { return !chats.conversations().empty(); }));

    harness.service.releaseAll();
    // The wait is the check: the first account's list lands within it.
    EXPECT_FALSE(spinUntil(
        [&] { return chats.conversations().size() != 1 || chats.conversations().front().id != u"second"_s; }, 300));
    ASSERT_EQ(chats.conversations().size(), 1u);
    EXPECT_EQ(chats.conversations().front().id, u"second"_s);
}

TEST_F(HomeViewTest, EscapeClosesTheSignInSheetAndClearsTheModelsFlag)
{
    completeOnboarding();
    HomeView& home = view();
    harness.model->setShowsSignIn(true);
    ASSERT_TRUE(spinUntil([&] { return home.signInSheet().sheet() != nullptr; }));
    SignInSheet* sheet = home.signInSheet().sheet();
    EXPECT_EQ(sheet->parentWidget(), &window);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_TRUE(spinUntil([&] { return home.signInSheet().sheet() == nullptr; }));
    EXPECT_FALSE(harness.model->showsSignIn());
}

TEST_F(HomeViewTest, TheWindowMenuBarAndAllCannotBeMadeSmallerThan880By600)
{
    completeOnboarding();
    // As the program holds the view: under the window's own menu bar. It
    // deletes itself once closed.
    auto* home = new HomeWindow(design.context);
    home->menuBar()->addMenu(u"Nemi"_s);
    home->setCentralWidget(makeView(home));
    home->show();
    // The window system has the window at the size the widget asked for.
    const auto placed = [&] { return spinUntil([&] { return home->windowHandle()->size() == home->size(); }); };
    home->resize(500, 400);
    ASSERT_TRUE(placed());
    EXPECT_GE(home->width(), 880);
    EXPECT_GE(home->height(), 600);
    // 600 high is the window with its menu bar, not the view under it.
    home->resize(1024, 600);
    ASSERT_TRUE(placed());
    EXPECT_EQ(home->size(), QSize(1024, 600));
    home->close();
}

} // namespace
} // namespace nemi
