// The home window's menu bar on a plain main window, offscreen, its
// shortcuts typed with QTest.

#include "ui/home/HomeMainMenu.h"

#include "support/app/ModelHarness.h"
#include "support/design/DesignApplication.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

namespace nemi {
namespace {

class HomeMainMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        field = new QLineEdit(&window);
        window.setCentralWidget(field);
        menu.build(window);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // The keyboard on the window itself, not in a text field.
        window.setFocus();
        field->clearFocus();
    }

    QAction* item(const QString& title) const
    {
        for (QAction* top : window.menuBar()->actions()) {
            for (QAction* action : top->menu()->actions()) {
                if (action->text() == title) {
                    return action;
                }
            }
        }
        return nullptr;
    }

    // Typed as a person types: to the widget with the keyboard.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &window, key, modifiers);
    }

    QApplication& app = test::designApplication();
    test::ModelHarness h;
    AppModel& model = h.make();
    int shows = 0;
    int quits = 0;
    HomeMainMenu menu{{.model = model, .showWindow = [this] { ++shows; }, .quit = [this] { ++quits; }}};
    QMainWindow window;
    QLineEdit* field = nullptr;
};

TEST_F(HomeMainMenuTest, TheMenusHoldTheirItemsWithTheDesktopsShortcuts)
{
    const struct {
        const char* title;
        const char* keys;
    } cases[] = {
        {"Settings…", "Ctrl+,"}, {"Hide Nemi", "Ctrl+H"}, {"Quit Nemi", "Ctrl+Q"}, {"New Chat", "Ctrl+N"},
        {"Rename Chat…", ""}, {"Close Window", "Ctrl+W"}, {"Undo", "Ctrl+Z"}, {"Redo", "Ctrl+Shift+Z"},
        {"Cut", "Ctrl+X"}, {"Copy", "Ctrl+C"}, {"Paste", "Ctrl+V"}, {"Select All", "Ctrl+A"},
        {"Find Chats", "Ctrl+F"}, {"Chats", "Ctrl+1"}, {"Settings", "Ctrl+4"}, {"Minimize", "Ctrl+M"}, {"Zoom", ""},
    };
    for (const auto& c : cases) {
        QAction* action = item(QString::fromUtf8(c.title));
        ASSERT_NE(action, nullptr) << c.title;
        EXPECT_EQ(action->shortcut().toString(QKeySequence::PortableText), QString::fromLatin1(c.keys)) << c.title;
    }
    QStringList tops;
    for (QAction* top : window.menuBar()->actions()) {
        tops << top->text();
    }
    EXPECT_EQ(tops.join(u' '), QStringLiteral("Nemi File Edit View Window"));
    EXPECT_EQ(item(QStringLiteral("Hide Others")), nullptr) << "nothing to hide others with here";
}

TEST_F(HomeMainMenuTest, CtrlDigitsSelectTheTabsAndTheChoiceIsStored)
{
    const std::pair<Qt::Key, HomeTab> cases[] = {
        {Qt::Key_2, HomeTab::cats}, {Qt::Key_3, HomeTab::create}, {Qt::Key_4, HomeTab::settings}, {Qt::Key_1, HomeTab::chats}};
    for (const auto& [key, tab] : cases) {
        press(key);
        EXPECT_EQ(model.tab(), tab);
        EXPECT_EQ(h.settings.value(AppModel::kHomeTabKey), QVariant(rawValue(tab)));
    }
}

TEST_F(HomeMainMenuTest, FindNewChatAndSettingsActOnTheModelAndOnlySettingsRaisesTheWindow)
{
    model.setTab(HomeTab::settings);
    const unsigned before = model.searchFocusRequests();
    press(Qt::Key_F);
    EXPECT_EQ(model.tab(), HomeTab::chats);
    EXPECT_EQ(model.searchFocusRequests(), before + 1);
    press(Qt::Key_F);
    EXPECT_EQ(model.searchFocusRequests(), before + 2) << "again, on Chats already";

    h.conversations.current = QStringLiteral("c1");
    model.setTab(HomeTab::cats);
    press(Qt::Key_N);
    EXPECT_EQ(h.conversations.current, std::nullopt);
    EXPECT_EQ(h.conversations.newChats, 1);
    EXPECT_EQ(model.tab(), HomeTab::chats);
    EXPECT_EQ(shows, 0) << "a new chat does not raise the window";

    press(Qt::Key_Comma);
    EXPECT_EQ(model.tab(), HomeTab::settings);
    EXPECT_EQ(shows, 1);
}

TEST_F(HomeMainMenuTest, RenameAndDeleteNeedAnOpenChatAndDeleteTakesExactlyThatOne)
{
    QAction* rename = item(QStringLiteral("Rename Chat…"));
    QAction* remove = item(QStringLiteral("Delete Chat"));
    menu.validate();
    EXPECT_FALSE(rename->isEnabled());
    EXPECT_FALSE(remove->isEnabled());
    remove->trigger();
    EXPECT_TRUE(model.pendingChatDeletes().empty());

    h.conversations.current = QStringLiteral("c2");
    menu.validate();
    EXPECT_TRUE(rename->isEnabled());
    EXPECT_TRUE(remove->isEnabled());
    rename->trigger();
    EXPECT_EQ(model.renamingChatID(), QStringLiteral("c2"));
    remove->trigger();
    EXPECT_EQ(model.pendingChatDeletes(), std::set<QString>{QStringLiteral("c2")});

    // Enabled once, then the chat closed before the item ran: it does nothing.
    h.conversations.current = QStringLiteral("c3");
    menu.validate();
    h.conversations.current = std::nullopt;
    rename->trigger();
    EXPECT_EQ(model.renamingChatID(), QStringLiteral("c2"));
}

TEST_F(HomeMainMenuTest, UndoTakesTypingInAFieldAndAChatDeletionElsewhere)
{
    model.deleteChat(QStringLiteral("c1"));
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("hello"));
    press(Qt::Key_Z);
    EXPECT_EQ(field->text(), QString()) << "the field's own typing is undone first";
    EXPECT_EQ(model.pendingChatDeletes(), std::set<QString>{QStringLiteral("c1")});

    field->clearFocus();
    window.setFocus();
    menu.validate();
    EXPECT_NE(item(QStringLiteral("Undo Delete Chat")), nullptr) << "titled by what it undoes";
    press(Qt::Key_Z);
    EXPECT_TRUE(model.pendingChatDeletes().empty());
    menu.validate();
    ASSERT_NE(item(QStringLiteral("Undo")), nullptr);
    EXPECT_FALSE(item(QStringLiteral("Undo"))->isEnabled()) << "nothing left to undo";
}

// A disabled item's shortcut never fires: an item enabled by a change since
// the last check (a chat deleted after the bar was built) is checked again
// as its key comes, and its menu checks it again as it opens.
TEST_F(HomeMainMenuTest, AnItemEnabledSinceTheLastCheckRunsOnItsShortcutAndShowsEnabled)
{
    model.deleteChat(QStringLiteral("c1"));
    press(Qt::Key_Z);
    EXPECT_TRUE(model.pendingChatDeletes().empty()) << "Ctrl+Z did not reach the model's undo";

    model.deleteChat(QStringLiteral("c2"));
    QAction* edit = window.menuBar()->actions().at(2);
    ASSERT_EQ(edit->text(), QStringLiteral("Edit"));
    Q_EMIT edit->menu()->aboutToShow();
    EXPECT_NE(item(QStringLiteral("Undo Delete Chat")), nullptr) << "the open menu names the deletion";
}

TEST_F(HomeMainMenuTest, CloseWindowOnlyClosesAndQuitRunsTheQuitRoutine)
{
    press(Qt::Key_W);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(quits, 0);
    item(QStringLiteral("Quit Nemi"))->trigger();
    EXPECT_EQ(quits, 1);
}

TEST_F(HomeMainMenuTest, EveryBuildReplacesTheWindowsMenuBar)
{
    QPointer<QMenuBar> first = window.menuBar();
    QMenuBar* second = menu.build(window);
    EXPECT_EQ(window.menuBar(), second);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    press(Qt::Key_2);
    EXPECT_EQ(model.tab(), HomeTab::cats) << "the new bar's shortcuts work";
}

} // namespace
} // namespace nemi
