#pragma once

#include "core/design/NemiToastMessage.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace nemi {

class ConversationStore;

// Shows each action notice of the conversation store (a failed delete or
// rename) once as a danger toast, then clears it.
class ActionNoticeRelay final : public QObject {
    Q_OBJECT

public:
    using Toast = std::function<void(NemiToastMessage)>;

    ActionNoticeRelay(ConversationStore& conversations, Toast toast, QObject* parent = nullptr);

private:
    void relay();

    QPointer<ConversationStore> m_conversations;
    Toast m_toast;
};

} // namespace nemi
