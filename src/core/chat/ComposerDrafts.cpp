#include "core/chat/ComposerDrafts.h"

namespace nemi {

namespace {

QString keyOf(const std::optional<QString>& chat)
{
    return chat.value_or(QStringLiteral("new-chat"));
}

} // namespace

QString ComposerDrafts::text(const std::optional<QString>& chat) const
{
    return texts.value(keyOf(chat));
}

void ComposerDrafts::set(const QString& text, const std::optional<QString>& chat)
{
    if (text.trimmed().isEmpty()) {
        texts.remove(keyOf(chat));
    } else {
        texts.insert(keyOf(chat), text);
    }
}

} // namespace nemi
