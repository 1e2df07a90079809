#include "chat/ActionNoticeRelay.h"

#include "chat/ConversationStore.h"

namespace nemi {

ActionNoticeRelay::ActionNoticeRelay(ConversationStore& conversations, Toast toast, QObject* parent)
    : QObject(parent)
    , m_conversations(&conversations)
    , m_toast(std::move(toast))
{
    // Queued: the notice is shown after the store's own change is through.
    QObject::connect(
        &conversations, &ConversationStore::actionNoticeChanged, this, [this] { relay(); }, Qt::QueuedConnection);
}

void ActionNoticeRelay::relay()
{
    if (!m_conversations || !m_conversations->actionNotice()) {
        return;
    }
    NemiToastMessage toast;
    toast.text = *m_conversations->actionNotice();
    toast.systemImage = QStringLiteral("exclamationmark.triangle.fill");
    toast.tone = NemiTone::danger;
    if (m_toast) {
        m_toast(std::move(toast));
    }
    m_conversations->setActionNotice(std::nullopt);
}

} // namespace nemi
