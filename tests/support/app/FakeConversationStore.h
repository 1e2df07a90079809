#pragma once

#include "model/ports/ConversationStorePort.h"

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
    std::map<QString, QString>& pendingPrompts() override { return prompts; }
    std::map<QString, QString>& taskToConversation() override { return tasks; }

    void newChat() override
    {
        current.reset();
        draft = true;
        ++newChats;
    }

    void appendUser(const QString& text, const QString& conversation) override
    {
        appended.emplace_back(text, conversation);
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
    std::vector<std::pair<QString, QString>> appended;
    std::vector<Call> deletes;
    std::vector<Call> renames;
};

} // namespace nemi::test
