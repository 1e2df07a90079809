#include "app/Reminders.h"

#include "core/chat/ReminderMarker.h"
#include "model/AppModel.h"
#include "platform/Notifier.h"

namespace nemi {

Reminders::Reminders(AppModel& model, Notifier& notifier) : model_(&model), notifier_(notifier) {}

void Reminders::deliver(const QString& text)
{
    const QString plain = withoutReminderMarker(text);
    if (model_) {
        model_->replyChanged(markedReminder(plain));
    }
    notifier_.notify(plain);
}

} // namespace nemi
