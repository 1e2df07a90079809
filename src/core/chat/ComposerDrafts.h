#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace nemi {

// The unsent composer text of each chat, kept while the app runs.
struct ComposerDrafts {
    // The drafts by chat id; the new chat the service does not know yet is
    // "new-chat".
    QHash<QString, QString> texts;

    // The draft of a chat, or of the new chat for none; "" when there is none.
    QString text(const std::optional<QString>& chat) const;
    // Keeps the text as typed; a blank text removes the draft.
    void set(const QString& text, const std::optional<QString>& chat);

    bool operator==(const ComposerDrafts&) const = default;
};

} // namespace nemi
