// The home window's sidebar offscreen, over the model and the real chat
// store against the stand-in service: the search, the list's placeholders,
// the tabs, renaming and deleting from the list, and the account footer.

#include "ui/home/HomeSidebar.h"

#include "core/design/NemiHapticThrottle.h"
#include "ui/design/NemiHaptics.h"
#include "ui/design/Appearance.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiMark.h"
#include "ui/design/NemiPillField.h"
#include "ui/design/NemiSidebarRow.h"
#include "ui/home/Avatar.h"
#include "ui/home/ChatListModel.h"
#include "ui/home/RenameRow.h"

#include "support/design/DesignApplication.h"
#include "support/design/PixelProbe.h"
#include "ui/home/ChatsPaneHarness.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace nemi {
namespace {

using namespace Qt::Literals::StringLiterals;

using Recent = HomeSidebar::Recent;

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

class HomeSidebarTest : public ::testing::Test {
protected:
    // The store's list as the service sends it, newest first.
    void serveChats(const char* json)
    {
        chat.harness.service.script(QStringLiteral("GET"), QStringLiteral("/v1/conversations"), {200, json});
        chat.chats.refreshList();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !chat.chats.loadingList(); }));
    }

    void serveFourChats()
    {
        serveChats(R"({"conversations":[
            {"id":"c1","title":"abc notes","updatedAt":"2026-03-02T09:00:00Z","preview":"x"},
            {"id":"c2","title":"Trip","updatedAt":"2026-03-01T10:00:00Z","preview":"Abc again"},
            {"id":"c3","title":"Café","updatedAt":"2026-02-20T10:00:00Z","preview":"latte"},
            {"id":"c4","title":"","updatedAt":"2026-02-01T10:00:00Z","preview":"p"}]})");
    }

    std::vector<std::string> listed() const
    {
        std::vector<std::string> out;
        for (const ConversationSummary& summary : sidebar->chats().visible()) {
            out.push_back(summary.id.toStdString());
        }
        return out;
    }

    void type(const QString& search)
    {
        sidebar->searchField().setText(search);
        QCoreApplication::processEvents();
    }

    std::size_t requests(const QString& method, const QString& path) const
    {
        return std::ranges::count_if(chat.harness.service.requests(),
            [&](const auto& request) { return request.method == method && request.path == path; });
    }

    void SetUp() override
    {
        sidebar = std::make_unique<HomeSidebar>(HomeSidebar::Parts{
            .model = *chat.harness.model,
            .conversations = chat.chats,
            .design = chat.design.context,
            .now = [] { return test::ChatsPaneHarness::today(); },
        });
        sidebar->resize(280, 640);
        chat.harness.model->setTab(HomeTab::chats);
    }

    QApplication& app = test::designApplication();
    test::ChatsPaneHarness chat;
    std::unique_ptr<HomeSidebar> sidebar;
};

TEST_F(HomeSidebarTest, TheSearchIgnoresCaseAndSpacesAroundButNotAccentsAndHidesPendingDeletions)
{
    serveFourChats();
    const struct {
        const char* search;
        std::vector<std::string> ids;
        Recent shown;
    } cases[] = {
        {"", {"c1", "c2", "c3", "c4"}, Recent::rows},
        {"   ", {"c1", "c2", "c3", "c4"}, Recent::rows},
        {"ABC", {"c1", "c2"}, Recent::rows},
        {" abc ", {"c1", "c2"}, Recent::rows},
        {"cafe", {}, Recent::noMatch},
        {"caf\u00e9", {"c3"}, Recent::rows},
    };
    for (const auto& c : cases) {
        type(text(c.search));
        EXPECT_EQ(listed(), c.ids) << c.search;
        EXPECT_EQ(sidebar->shownRecent(), c.shown) << c.search;
    }
    type(QStringLiteral("ABC"));
    chat.harness.model->deleteChat(QStringLiteral("c1"));
    EXPECT_EQ(listed(), std::vector<std::string>{"c2"}) << "a matching chat pending deletion";

    type(QString());
    EXPECT_EQ(sidebar->chats().data(sidebar->chats().index(2), Qt::DisplayRole).toString(), QStringLiteral("Untitled"));
}

TEST_F(HomeSidebarTest, TheListAreaShowsTheFirstCaseThatHolds)
{
    const struct {
        const char* label;
        bool loading;
        bool storeEmpty;
        bool visibleEmpty;
        const char* search;
        Recent shown;
    } cases[] = {
        {"first load", true, true, true, "", Recent::skeleton},
        {"reload keeps the chats", true, false, false, "", Recent::rows},
        {"reload, all filtered", true, false, true, "zz", Recent::noMatch},
        {"no chats", false, true, true, "", Recent::noChats},
        {"spaces are a search", false, true, true, "   ", Recent::noMatch},
        {"no match", false, false, true, "zz", Recent::noMatch},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HomeSidebar::recent(c.loading, c.storeEmpty, c.visibleEmpty, text(c.search)), c.shown) << c.label;
    }

    // Through the store: the first load shows the bars until the list comes.
    chat.harness.service.script(QStringLiteral("GET"), QStringLiteral("/v1/conversations"), {200, R"({"conversations":[]})"});
    chat.chats.refreshList();
    QCoreApplication::processEvents();
    EXPECT_EQ(sidebar->shownRecent(), Recent::skeleton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chat.chats.loadingList(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(sidebar->shownRecent(), Recent::noChats);
    type(QStringLiteral("   "));
    EXPECT_EQ(sidebar->shownRecent(), Recent::noMatch);
}

TEST_F(HomeSidebarTest, TheMarksFaceFollowsTheAgent)
{
    const struct {
        std::optional<AnimationName> state;
        NemiExpression face;
    } cases[] = {
        {AnimationName::sleep, NemiExpression::sleepy},
        {AnimationName::sleepy, NemiExpression::sleepy},
        {AnimationName::thinking, NemiExpression::thinking},
        {AnimationName::waitingApproval, NemiExpression::thinking},
        {AnimationName::working, NemiExpression::working},
        {AnimationName::confused, NemiExpression::happy},
        {std::nullopt, NemiExpression::happy},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HomeSidebar::expression(c.state), c.face);
    }
    chat.harness.model->agentChanged(AnimationName::working);
    EXPECT_EQ(sidebar->mark().expression(), NemiExpression::working);
}

TEST_F(HomeSidebarTest, TheHeaderNamesTheCatOnTheDesktopAsTheStoreChangesIt)
{
    const auto names = [&](const QString& cat) {
        return std::ranges::any_of(sidebar->findChildren<QLabel*>(), [&](const QLabel* label) { return label->text() == cat; });
    };
    ASSERT_TRUE(names(QStringLiteral("Miso")));
    const QString tofu = chat.harness.folder.filePath(QStringLiteral("user/tofu"));
    QDir().mkpath(tofu);
    QFile profile(tofu + QStringLiteral("/cat.json"));
    ASSERT_TRUE(profile.open(QIODevice::WriteOnly));
    profile.write(R"({"id":"tofu","name":"Tofu"})");
    profile.close();
    chat.harness.store->reload();

    // Adopted elsewhere (the Cats tab, a finished cat) while this tab stays.
    chat.harness.putOnDesktop(QStringLiteral("tofu"));
    EXPECT_TRUE(names(QStringLiteral("Tofu")));
    // Deleted, it is named no more.
    ASSERT_TRUE(chat.harness.store->deleteCat(QStringLiteral("tofu")));
    EXPECT_FALSE(names(QStringLiteral("Tofu")));
    EXPECT_TRUE(names(chat.harness.model->activeCatName()));
}

TEST_F(HomeSidebarTest, TheKeyboardFollowsTheChosenTabAndItsRingShowsOnceTheKeyboardHasMovedIt)
{
    sidebar->show();
    QApplication::setActiveWindow(sidebar.get());
    const auto ringed = [&](NemiSidebarRow& row) {
        const QImage drawn = row.grab().toImage();
        const QPointF above(row.capsuleRect().center().x(), row.capsuleRect().top() - 2);
        return test::closeTo(test::pixelAt(drawn, above * drawn.devicePixelRatio()),
            toQColor(NemiPalette::focusRing, ColorScheme::light), 24);
    };
    // As a window gives its first row the focus when it opens.
    NemiSidebarRow& chats = sidebar->tabRow(HomeTab::chats);
    chats.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(chats.hasFocus());
    EXPECT_FALSE(ringed(chats)) << "no one chose it";

    // Another tab chosen (with the mouse, the menu, a shortcut): the focus
    // goes with it, so no other row keeps it.
    chat.harness.model->setTab(HomeTab::cats);
    EXPECT_TRUE(sidebar->tabRow(HomeTab::cats).hasFocus());
    EXPECT_FALSE(ringed(chats));
    // Once Tab has moved the focus, its ring shows.
    sidebar->setAttribute(Qt::WA_KeyboardFocusChange);
    EXPECT_TRUE(ringed(sidebar->tabRow(HomeTab::cats)));

    // Tab on to another row: what else changes meanwhile (the agent, the
    // scheme) leaves the keyboard where the person took it.
    NemiSidebarRow& create = sidebar->tabRow(HomeTab::create);
    create.setFocus(Qt::TabFocusReason);
    chat.harness.model->agentChanged(AnimationName::thinking);
    chat.design.system.set(ColorScheme::dark);
    EXPECT_TRUE(create.hasFocus());
    chat.design.system.set(ColorScheme::light);
}

TEST_F(HomeSidebarTest, PressingTheSelectedTabDoesNothingAndAnotherIsSelectedAndStored)
{
    chat.harness.settings.remove(AppModel::kHomeTabKey);
    // The selection haptic plays nothing itself here but takes its turn
    // in the throttle a press shares: a press right after shows whether it
    // fired.
    const auto hapticWouldPlay = [&] {
        const std::size_t before = chat.design.performer.played.size();
        chat.design.haptics.fire(NemiHapticKind::press);
        const bool played = chat.design.performer.played.size() > before;
        chat.design.timers.advance(std::chrono::seconds(2));
        return played;
    };
    sidebar->tabRow(HomeTab::chats).click();
    EXPECT_TRUE(hapticWouldPlay()) << "no haptic";
    EXPECT_FALSE(chat.harness.settings.value(AppModel::kHomeTabKey).isValid()) << "no save";

    sidebar->tabRow(HomeTab::settings).click();
    EXPECT_EQ(chat.harness.model->tab(), HomeTab::settings);
    EXPECT_EQ(chat.harness.settings.value(AppModel::kHomeTabKey), QVariant(QStringLiteral("Settings")));
    EXPECT_FALSE(hapticWouldPlay()) << "the selection haptic fired";
    EXPECT_TRUE(sidebar->tabRow(HomeTab::settings).isSelected());
    EXPECT_FALSE(sidebar->tabRow(HomeTab::chats).isSelected());
    EXPECT_EQ(sidebar->tabRow(HomeTab::chats).toolTip(), QStringLiteral("Chats (Ctrl+1)"));
}

TEST_F(HomeSidebarTest, RenamingInTheListCommitsOnReturnCancelsOnEscapeAndSurvivesFocusLoss)
{
    serveFourChats();
    chat.harness.service.script(QStringLiteral("PATCH"), QStringLiteral("/v1/conversations/c2"), {200, "{}"});
    sidebar->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sidebar.get()));
    AppModel& model = *chat.harness.model;
    const QString patch = QStringLiteral("PATCH");
    const QString path = QStringLiteral("/v1/conversations/c2");

    model.setRenamingChatID(QStringLiteral("c2"));
    ASSERT_NE(sidebar->renameRow(), nullptr);
    EXPECT_EQ(sidebar->renameRow()->text(), QStringLiteral("Trip"));
    QTest::keyClick(&sidebar->renameRow()->field(), Qt::Key_Escape);
    EXPECT_EQ(model.renamingChatID(), std::nullopt);
    EXPECT_EQ(sidebar->renameRow(), nullptr);
    for (const RenameRow* left : sidebar->list().findChildren<RenameRow*>()) {
        EXPECT_FALSE(left->isVisible()) << "the field went with the editing";
    }
    EXPECT_EQ(requests(patch, path), 0u);

    // Only spaces: nothing is sent and the title stays.
    model.setRenamingChatID(QStringLiteral("c2"));
    ASSERT_NE(sidebar->renameRow(), nullptr);
    sidebar->renameRow()->field().setText(QStringLiteral("   "));
    QTest::keyClick(&sidebar->renameRow()->field(), Qt::Key_Return);
    EXPECT_EQ(model.renamingChatID(), std::nullopt);
    // The wait is the check: a rename sent would reach the service within it.
    EXPECT_FALSE(QTest::qWaitFor([&] { return requests(patch, path) > 0; }, 50));

    model.setRenamingChatID(QStringLiteral("c2"));
    ASSERT_NE(sidebar->renameRow(), nullptr);
    EXPECT_EQ(sidebar->renameRow()->text(), QStringLiteral("Trip")) << "primed again from the store";
    sidebar->searchField().editor()->setFocus();
    EXPECT_EQ(model.renamingChatID(), QStringLiteral("c2")) << "focus loss keeps editing";
    ASSERT_NE(sidebar->renameRow(), nullptr);
    sidebar->renameRow()->field().setText(QStringLiteral(" Plans "));
    QTest::keyClick(&sidebar->renameRow()->field(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return requests(patch, path) == 1; }));
    const auto& sent = chat.harness.service.requests().back();
    EXPECT_EQ(QJsonDocument::fromJson(sent.body).object().value(u"title").toString(), QStringLiteral("Plans"));
}

TEST_F(HomeSidebarTest, BackspaceOrDeleteOnAFocusedRowDeletesAtOnceAndUndoBringsItBack)
{
    serveFourChats();
    sidebar->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sidebar.get()));
    AppModel& model = *chat.harness.model;
    for (const Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete}) {
        ChatListView& list = sidebar->list();
        list.setFocus();
        list.setCurrentIndex(sidebar->chats().index(0));
        const QString id = list.idAt(list.currentIndex());
        QTest::keyClick(&list, key);
        EXPECT_TRUE(model.pendingChatDeletes().contains(id)) << key;
        EXPECT_EQ(sidebar->chats().rowOf(id), -1) << "left the list at once";
        model.undoManager().undo();
        EXPECT_FALSE(model.pendingChatDeletes().contains(id));
        EXPECT_EQ(sidebar->chats().rowOf(id), 0) << "back in its place";
    }
}

TEST_F(HomeSidebarTest, TheFooterShowsTheAccountOrASignInButton)
{
    sidebar->show();
    EXPECT_FALSE(sidebar->footerLabel().isVisible());
    ASSERT_TRUE(chat.harness.signIn(QStringLiteral("-bo@example.org")));
    QCoreApplication::processEvents();
    EXPECT_TRUE(sidebar->footerLabel().isVisible());
    EXPECT_EQ(sidebar->footerLabel().text(), QStringLiteral("-bo@example.org"));
    EXPECT_EQ(sidebar->avatar().shownInitial(), QStringLiteral("B"));
    EXPECT_EQ(sidebar->footerLabel().parentWidget()->accessibleName(), QStringLiteral("Account, -bo@example.org"));
}

// What a screen reader reads of a label: its text as the label draws it,
// markup taken as markup.
QString readAloud(QWidget& widget)
{
    return QAccessible::queryAccessibleInterface(&widget)->text(QAccessible::Name);
}

// The cat's name comes from its pack and the address from the service: both
// show as they stand, whatever they hold.
TEST_F(HomeSidebarTest, TheCatsNameAndTheAddressShowAsTheyStand)
{
    sidebar->show();
    for (const QString& name : {u"Q&A"_s, u"&&"_s, u"<b>x</b>"_s}) {
        SCOPED_TRACE(name.toStdString());
        const QString folder = chat.harness.folder.filePath(u"user/odd"_s);
        QDir().mkpath(folder);
        QFile profile(folder + u"/cat.json"_s);
        ASSERT_TRUE(profile.open(QIODevice::WriteOnly));
        profile.write(QJsonDocument(QJsonObject{{u"id"_s, u"odd"_s}, {u"name"_s, name}}).toJson());
        profile.close();
        chat.harness.store->reload();
        chat.harness.putOnDesktop(u"odd"_s);
        ASSERT_TRUE(chat.harness.signIn(name + u"@example.org"_s));
        QCoreApplication::processEvents();

        QLabel* catName = nullptr;
        for (QLabel* label : sidebar->findChildren<QLabel*>()) {
            catName = label->text() == name ? label : catName;
        }
        ASSERT_NE(catName, nullptr);
        EXPECT_EQ(readAloud(*catName), name);
        EXPECT_EQ(sidebar->footerLabel().text(), name + u"@example.org"_s);
        EXPECT_EQ(readAloud(sidebar->footerLabel()), name + u"@example.org"_s);
    }
}

// Pictures for a person to look at, kept when NEMI_SCREENSHOTS names a
// folder: the list with the open chat and the keyboard on a row, no match,
// a rename, and the first load, in light and dark.
TEST_F(HomeSidebarTest, Screenshots)
{
    const QString folder = qEnvironmentVariable("NEMI_SCREENSHOTS");
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        GTEST_SKIP() << "NEMI_SCREENSHOTS names no folder";
    }
    ASSERT_TRUE(chat.harness.signIn(QStringLiteral("ada@example.org")));
    QWidget page;
    page.setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(0, 0, 0, 0);
    sidebar->setParent(&page);
    layout->addWidget(sidebar.get());
    page.resize(280, 640);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    AppModel& model = *chat.harness.model;
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        chat.design.appearance.setOverride(scheme);
        QPalette colours = page.palette();
        colours.setColor(QPalette::Window, toQColor(NemiPalette::bg, scheme));
        page.setPalette(colours);
        const QString suffix = scheme == ColorScheme::dark ? QStringLiteral("-dark") : QString();
        const auto keep = [&](const char* name) {
            QCoreApplication::processEvents();
            page.grab().save(QDir(folder).filePath(QString::fromLatin1(name) + suffix + QStringLiteral(".png")));
        };

        // The first load of an empty store.
        chat.chats.setCurrentConversationID(std::nullopt);
        serveChats(R"({"conversations":[]})");
        chat.chats.refreshList();
        QCoreApplication::processEvents();
        keep("sidebar-skeleton");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !chat.chats.loadingList(); }));

        serveFourChats();
        chat.chats.setCurrentConversationID(QStringLiteral("c2"));
        sidebar->list().setFocus();
        sidebar->list().setCurrentIndex(sidebar->chats().index(1));
        keep("sidebar-list");
        type(QStringLiteral("cafe"));
        keep("sidebar-no-match");
        type(QString());
        model.setRenamingChatID(QStringLiteral("c2"));
        keep("sidebar-rename");
        model.setRenamingChatID(std::nullopt);
    }
    sidebar->setParent(nullptr);
}

} // namespace
} // namespace nemi
