#include "core/chat/ConversationFilter.h"

namespace nemi {

std::vector<ConversationSummary> ConversationFilter::apply(const std::vector<ConversationSummary>& conversations,
    const QString& search, const QSet<QString>& hidden)
{
    const QString needle = search.trimmed().toLower();
    std::vector<ConversationSummary> kept;
    for (const ConversationSummary& conversation : conversations) {
        if (hidden.contains(conversation.id)) {
            continue;
        }
        if (needle.isEmpty() || conversation.title.toLower().contains(needle)
            || conversation.preview.toLower().contains(needle)) {
            kept.push_back(conversation);
        }
    }
    return kept;
}

} // namespace nemi
