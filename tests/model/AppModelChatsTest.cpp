#include "model/AppModel.h"

#include "support/TestText.h"
#include "support/app/ModelHarness.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>

namespace nemi {
namespace {

using namespace std::chrono_literals;

using nemi::test::q;

std::set<QString> ids(std::initializer_list<const char*> names)
{
    std::set<QString> out;
    for (const char* name : names) {
        out.insert(q(name));
    }
    return out;
}

class AppModelChatsTest : public ::testing::Test {
protected:
    // Another toast with a button, such as one from the home window.
    void showOtherActionToast()
    {
        NemiToastMessage other;
        other.text = q("Cat deleted.");
        other.actionTitle = q("Undo");
        other.action = [] {};
        other.group = q("cat-delete");
        h.toastCenter.show(std::move(other));
    }

    void pressUndoOnToast() { h.toastCenter.perform(h.toastCenter.current()->id); }

    test::ModelHarness h;
    AppModel& model = h.make();
};

TEST_F(AppModelChatsTest, ABlankPromptOrABusyAgentStartsNothing)
{
    for (const char* blank : {"", "   ", " \n\t\n "}) {
        EXPECT_FALSE(model.ask(q(blank))) << blank;
    }
    for (const AnimationName busy : {AnimationName::thinking, AnimationName::working, AnimationName::waitingApproval}) {
        model.agentChanged(busy);
        EXPECT_FALSE(model.ask(q("Open my notes")));
    }
    EXPECT_TRUE(h.session.starts.empty());
    EXPECT_TRUE(h.conversations.prompts.empty());

    model.agentChanged(AnimationName::confused);
    EXPECT_TRUE(model.ask(q("Open my notes"))) << "a failed request before does not block the next";
}

TEST_F(AppModelChatsTest, ARequestThatCannotGoOutIsNotRecorded)
{
    h.conversations.current = q("c1");
    h.session.sendFails = true;
    EXPECT_FALSE(model.ask(q("Open my notes")));
    EXPECT_EQ(h.session.starts.size(), 1u);
    EXPECT_EQ(model.agentState(), AnimationName::confused);
    EXPECT_TRUE(h.conversations.prompts.empty());
    EXPECT_TRUE(h.conversations.tasks.empty());
    EXPECT_TRUE(h.conversations.appended.empty());
}

TEST_F(AppModelChatsTest, WithoutAChatThePromptWaitsForTheServiceToNameOne)
{
    EXPECT_TRUE(model.ask(q("  Open my notes\n")));
    ASSERT_EQ(h.session.starts.size(), 1u);
    EXPECT_EQ(h.session.starts[0], std::pair(q("Open my notes"), std::optional<QString>()));
    EXPECT_EQ(h.conversations.prompts, (std::map<QString, QString>{{q("task-1"), q("Open my notes")}}));
    EXPECT_TRUE(h.conversations.tasks.empty());
    EXPECT_TRUE(h.conversations.appended.empty());
    EXPECT_FALSE(h.conversations.draft);
    EXPECT_EQ(h.conversations.current, std::nullopt);
}

TEST_F(AppModelChatsTest, InAKnownChatThePromptIsSentTrimmedAndAddedAtOnce)
{
    // The open chat, unless the caller names another one.
    for (const auto& [given, target] : {std::pair(std::optional<QString>(), q("open")),
             std::pair(std::optional<QString>(q("other")), q("other"))}) {
        h.conversations.current = q("open");
        h.conversations.draft = true;
        model.agentChanged(std::nullopt);
        ASSERT_TRUE(model.ask(q(" Rename the file \n"), given));
        const QString task = h.conversations.prompts.rbegin()->first;
        EXPECT_EQ(h.session.starts.back(), std::pair(q("Rename the file"), std::optional<QString>(target)));
        EXPECT_EQ(h.conversations.prompts[task], q("Rename the file"));
        EXPECT_EQ(h.conversations.tasks[task], target);
        EXPECT_EQ(h.conversations.current, target);
        EXPECT_FALSE(h.conversations.draft);
        EXPECT_EQ(h.conversations.appended.back(), std::pair(q("Rename the file"), target));
    }
}

TEST_F(AppModelChatsTest, RenamingTrimsTheTitleAndOpeningSwitchesToChats)
{
    model.renameChat(q("c1"), q("  \n "));
    EXPECT_TRUE(h.conversations.renames.empty());
    model.renameChat(q("c1"), q("  Trip plans "));
    ASSERT_EQ(h.conversations.renames.size(), 1u);
    EXPECT_EQ(h.conversations.renames[0].title, q("Trip plans"));

    model.renameOpenChat();
    EXPECT_EQ(model.tab(), HomeTab::cats) << "no open chat, nothing to rename";
    EXPECT_EQ(model.renamingChatID(), std::nullopt);
    h.conversations.current = q("c1");
    model.renameOpenChat();
    EXPECT_EQ(model.tab(), HomeTab::chats);
    EXPECT_EQ(model.renamingChatID(), q("c1"));

    model.setTab(HomeTab::settings);
    model.openChats();
    EXPECT_EQ(model.tab(), HomeTab::chats);
    EXPECT_EQ(h.conversations.current, q("c1"));
    model.openChats(q("c2"));
    EXPECT_EQ(h.conversations.current, q("c2"));
    EXPECT_EQ(h.settings.value(AppModel::kHomeTabKey), QVariant(q("Chats")));
}

TEST_F(AppModelChatsTest, TwoDeletionsShareOneToastWhoseUndoBringsBothBack)
{
    h.conversations.current = q("a");
    QSignalSpy pending(&model, &AppModel::pendingChatDeletesChanged);
    model.deleteChat(q("a"));
    EXPECT_EQ(h.conversations.newChats, 1) << "the open chat is left before the toast shows";
    EXPECT_EQ(h.shownToast(), q("Chat deleted."));
    EXPECT_EQ(model.undoManager().undoMenuItemTitle(), q("Undo Delete Chat"));

    model.deleteChat(q("b"));
    EXPECT_EQ(model.pendingChatDeletes(), ids({"a", "b"}));
    EXPECT_EQ(h.shownToast(), q("2 chats deleted."));
    EXPECT_EQ(h.waitingToast(), QString());
    EXPECT_EQ(h.toastCenter.current()->systemImage, q("trash.fill"));
    EXPECT_EQ(model.undoManager().undoMenuItemTitle(), q("Undo Delete Chats"));

    pressUndoOnToast();
    EXPECT_TRUE(model.pendingChatDeletes().empty());
    EXPECT_EQ(pending.size(), 3);
    EXPECT_FALSE(model.undoManager().canUndo());
    h.timers.advance(1min);
    EXPECT_TRUE(h.conversations.deletes.empty());
}

TEST_F(AppModelChatsTest, EditUndoTakesTheToastAwayWhereverItWaits)
{
    model.deleteChat(q("a"));
    model.undoManager().undo();
    EXPECT_EQ(h.shownToast(), QString());
    EXPECT_TRUE(model.pendingChatDeletes().empty());
    EXPECT_FALSE(model.undoManager().canUndo());

    // Waiting behind another toast with a button: it must not come up later
    // to announce chats that are back, nor commit them.
    showOtherActionToast();
    model.deleteChat(q("b"));
    EXPECT_EQ(h.waitingToast(), q("Chat deleted."));
    model.undoManager().undo();
    EXPECT_EQ(h.waitingToast(), QString());
    EXPECT_EQ(h.shownToast(), q("Cat deleted."));
    h.timers.advance(1min);
    EXPECT_EQ(h.shownToast(), QString());
    EXPECT_TRUE(h.conversations.deletes.empty());
    EXPECT_TRUE(model.pendingChatDeletes().empty());
}

TEST_F(AppModelChatsTest, WhenTheToastLeavesTheDeletionsGoOutOneAfterAnother)
{
    model.deleteChat(q("a"));
    model.deleteChat(q("b"));
    h.timers.advance(5999ms);
    EXPECT_TRUE(h.conversations.deletes.empty());
    h.timers.advance(1ms);
    EXPECT_FALSE(model.undoManager().canUndo()) << "the Edit menu no longer offers it";
    EXPECT_EQ(model.undoManager().undoMenuItemTitle(), q("Undo"));
    ASSERT_EQ(h.conversations.deletedIDs(), std::vector<QString>{q("a")}) << "never two at once";

    h.conversations.finishDelete(0);
    EXPECT_EQ(model.pendingChatDeletes(), ids({"b"}));
    EXPECT_EQ(h.conversations.deletedIDs(), (std::vector<QString>{q("a"), q("b")}));
    h.conversations.finishDelete(1);
    EXPECT_TRUE(model.pendingChatDeletes().empty());
}

TEST_F(AppModelChatsTest, AChatUndoneWhileEarlierDeletionsAreSentIsSkipped)
{
    model.deleteChat(q("a"));
    model.deleteChat(q("b"));
    h.timers.advance(6s);
    ASSERT_EQ(h.conversations.deletedIDs(), std::vector<QString>{q("a")});

    // A's deletion is on its way: the new toast offers back only what an
    // undo can still bring back.
    model.deleteChat(q("c"));
    EXPECT_EQ(h.shownToast(), q("2 chats deleted."));
    pressUndoOnToast();
    EXPECT_EQ(model.pendingChatDeletes(), ids({"a"}));

    h.conversations.finishDelete(0);
    EXPECT_EQ(h.conversations.deletedIDs(), std::vector<QString>{q("a")}) << "b was undone while it waited";
    EXPECT_TRUE(model.pendingChatDeletes().empty());
}

TEST_F(AppModelChatsTest, BehindAnotherActionToastTheFirstDeletionWaitsForTheNewerToast)
{
    showOtherActionToast();
    model.deleteChat(q("a"));
    model.deleteChat(q("b"));
    EXPECT_EQ(h.waitingToast(), q("2 chats deleted.")) << "the newer undo toast took the waiting place";
    EXPECT_TRUE(h.conversations.deletes.empty()) << "the displaced one committed nothing";

    h.timers.advance(6s);
    EXPECT_EQ(h.shownToast(), q("2 chats deleted."));
    EXPECT_TRUE(h.conversations.deletes.empty());
    h.timers.advance(6s);
    EXPECT_EQ(h.conversations.deletedIDs(), std::vector<QString>{q("a")});
    h.conversations.finishDelete(0);
    EXPECT_EQ(h.conversations.deletedIDs(), (std::vector<QString>{q("a"), q("b")}));
}

} // namespace
} // namespace nemi
