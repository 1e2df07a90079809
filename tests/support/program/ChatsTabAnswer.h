#pragma once

#include "app/LiveApp.h"
#include "chat/ConversationStore.h"
#include "ui/chat/ReplyText.h"
#include "ui/design/NemiPillField.h"
#include "ui/home/ChatTranscriptView.h"
#include "ui/home/ChatsDetail.h"
#include "ui/home/ComposerArea.h"
#include "ui/home/HomeWindowController.h"
#include "ui/home/MessageRow.h"

#include "support/program/GuiTimerWatch.h"
#include "support/program/ProgramTest.h"
#include "support/program/ServiceTask.h"
#include "support/program/TestBounds.h"

#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <optional>

namespace nemi::test {

// A program test whose answer comes into the open Chats tab: signed in to
// the stand-in, the home window on the Chats tab, a question asked from its
// composer, the answer begun with a few words; then the whole answer waited
// for while a timer on the GUI thread keeps watch.
class ChatsTabAnswerTest : public ProgramTest {
protected:
    // Signs in to the stand-in with the home window on the Chats tab, asks
    // from its composer and starts the answer with a few words; false when
    // any of it did not come.
    bool startAnswer()
    {
        launched_ = launchConnected(QStringLiteral("tok-long"));
        if (!launched_) {
            return false;
        }
        HomeWindow* window = shownHomeWindow(*launched_, HomeTab::chats);
        chats_ = window ? window->findChild<ChatsDetail*>() : nullptr;
        if (!chats_) {
            return false;
        }
        QWidget* field = chats_->composerArea().field().editor();
        field->setFocus();
        const QString prompt = QStringLiteral("Why does the release build fail?");
        QTest::keyClicks(field, prompt);
        QTest::keyClick(field, Qt::Key_Return);
        QString task;
        if (!processEventsUntil([&] {
                task = agent->startedTask(prompt).value_or(QString());
                return !task.isEmpty();
            })) {
            return false;
        }
        task_.emplace(*agent, task);
        task_->working(QStringLiteral("c1"));
        if (!processEventsUntil([&] { return launched_->conversations().currentConversationID() == u"c1"; })) {
            return false;
        }
        task_->delta(opening);
        return processEventsUntil([&] { return !shown().isEmpty(); });
    }

    // The answer's row in the Chats tab, while it is in view.
    MessageRow* answerRow() const
    {
        const std::vector<ChatMessage>& messages = launched_->conversations().currentMessageList();
        return messages.empty() ? nullptr : chats_->transcript().messageRow(messages.back().id);
    }

    // What the answer's row has laid out and shows.
    QString shown() const
    {
        MessageRow* row = answerRow();
        return row && row->reply() ? row->reply()->shownText() : QString();
    }

    // Whether the answer's row shows the whole of its text, and that text is
    // the answer: asked again and again while the program runs, it copies
    // nothing.
    bool showsWhole(const QString& answer) const
    {
        MessageRow* row = answerRow();
        const ReplyText* reply = row ? row->reply() : nullptr;
        return reply && reply->showsAll() && reply->text() == answer;
    }

    // Waits for the whole answer on screen, within `most`, and its last
    // paint, then checks the GUI timer and, when given, the memory the answer
    // added since `before`.
    void expectShownInTime(const QString& answer, const GuiTimerWatch& watch, std::chrono::milliseconds most,
        std::chrono::milliseconds lateBound = bounds::guiMostLate, double before = 0,
        std::optional<double> growthBound = std::nullopt)
    {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(processEventsUntil([&] { return showsWhole(answer); }, static_cast<int>(most.count())))
            << "shows " << shown().size() << " of " << answer.size() << " characters";
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        // The last paint and any work it left.
        processEventsUntil([] { return false; }, 500);
        EXPECT_LE(watch.worstLateness(), lateBound);
        RecordProperty("shown ms", std::to_string(took.count()));
        RecordProperty("worst late ms", std::to_string(watch.worstLateness().count()));
        std::cout << "shown whole in " << took.count() << " ms; GUI timer late at worst "
                  << watch.worstLateness().count() << " ms\n";
        if (growthBound) {
            const double grown = residentMB() - before;
            EXPECT_LE(grown, *growthBound);
            RecordProperty("grown MB", std::to_string(grown));
            std::cout << "grew " << grown << " MB\n";
        }
    }

    const QString opening = QStringLiteral("Here is what I found. ");
    std::unique_ptr<LiveApp> launched_;
    ChatsDetail* chats_ = nullptr;
    std::optional<ServiceTask> task_;
};

} // namespace nemi::test
