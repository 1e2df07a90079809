#include "platform/AppNotifications.h"

namespace nemi {

const QString AppNotifications::approvalFocusRequested = QStringLiteral("Nemi.approvalFocusRequested");
const QString AppNotifications::approvalTimedOut = QStringLiteral("Nemi.approvalTimedOut");

void AppNotifications::post(const QString& name)
{
    Q_EMIT posted(name);
}

QMetaObject::Connection AppNotifications::observe(
    const QString& name, const QObject* context, std::function<void()> handler)
{
    return connect(this, &AppNotifications::posted, context, [name, handler = std::move(handler)](const QString& posted) {
        if (posted == name) {
            handler();
        }
    });
}

} // namespace nemi
