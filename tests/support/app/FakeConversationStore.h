#pragma once

#include "model/ports/ConversationStorePort.h"

#include <map>
#include <utility>
#include <vector>

namespace nemi::test {

// A conversation store that keeps its service calls waiting until the test
// finishes them.
class FakeConversationStore final : public ConversationStorePort {
public:
    struct Call {
        QString id;
        QString title; // empty for a deletion
        std::function<void()> done;
    };

    std::optional<QString> currentConversationID() const override { return current; }
    void setCurrentConversationID(const std::optional<QString>& id) override { current = id; }
    bool isDraftChat() const override { return draft; }
    void setIsDraftChat(bool value) override { draft = value; }

    void newChat() override
    {
        current.reset();
        draft = true;
        ++newChats;
    }

    void clear() override
    {
        current.reset();
        draft = false;
        ++clears;
    }

    // As the real store does it.
    void taskStarted(const QString& task, const QString& prompt, const std::optional<QString>& conversation) override
    {
        prompts[task] = prompt;
        if (conversation) {
            draft = false;
            tasks[task] = *conversation;
            current = conversation;
            appended.emplace_back(prompt, *conversation);
        }
    }

    void conversationStarted(const QString& task, const QString& conversation, const QString& title) override
    {
        news.push_back(task + u' ' + conversation + u' ' + title);
    }

    void agentMessage(const QString& task, const std::optional<QString>& text, const std::optional<QString>& delta) override
    {
        news.push_back(task + u' ' + text.value_or(QStringLiteral("-")) + u' ' + delta.value_or(QStringLiteral("-")));
    }

    void taskDone(const QString& task, const std::optional<QString>& conversation) override
    {
        news.push_back(task + u' ' + conversation.value_or(QStringLiteral("-")));
    }

    void deleteConversation(const QString& id, std::function<void()> done) override
    {
        deletes.push_back({id, QString(), std::move(done)});
    }

    void rename(const QString& id, const QString& title, std::function<void()> done) override
    {
        renames.push_back({id, title, std::move(done)});
    }

    // The ids of the deletions sent so far, in order.
    std::vector<QString> deletedIDs() const
    {
        std::vector<QString> ids;
        for (const Call& call : deletes) {
            ids.push_back(call.id);
        }
        return ids;
    }

    // Ends the deletion with that index, as the service's answer would.
    void finishDelete(std::size_t index) { std::exchange(deletes.at(index).done, {})(); }

    std::optional<QString> current;
    bool draft = false;
    std::map<QString, QString> prompts;
    std::map<QString, QString> tasks;
    int newChats = 0;
    int clears = 0;
    std::vector<std::pair<QString, QString>> appended;
    // What the session told of tasks' chats, one line each.
    std::vector<QString> news;
    std::vector<Call> deletes;
    std::vector<Call> renames;
};

} // namespace nemi::test
