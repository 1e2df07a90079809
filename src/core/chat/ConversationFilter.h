#pragma once

#include "core/protocol/Conversation.h"

#include <QSet>
#include <QString>

#include <vector>

namespace nemi {

// The chat list as the search field and pending deletions leave it.
struct ConversationFilter {
    // Drops the hidden chats (deleted, waiting for their undo time), then keeps
    // the chats whose title or preview holds the search text, ignoring case.
    static std::vector<ConversationSummary> apply(const std::vector<ConversationSummary>& conversations,
        const QString& search, const QSet<QString>& hidden);
};

} // namespace nemi
