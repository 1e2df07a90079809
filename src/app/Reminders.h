#pragma once

#include <QPointer>
#include <QString>

namespace nemi {

class AppModel;
class Notifier;

// A reminder that comes due: shown in the chat bar's reply with the reminder
// marker, while the model is there, and always as a desktop note.
class Reminders {
public:
    // The notifier outlives this object.
    Reminders(AppModel& model, Notifier& notifier);

    void deliver(const QString& text);

private:
    QPointer<AppModel> model_;
    Notifier& notifier_;
};

} // namespace nemi
