#include "ui/cats/CatReadyNotifier.h"

#include "core/cats/CatsTabRules.h"
#include "model/ports/CatStudioPort.h"
#include "platform/Notifier.h"

#include <QGuiApplication>
#include <QPointer>

#include <memory>

namespace nemi {

const QString CatReadyNotifier::tag = QStringLiteral("nemi.cat.ready");

CatReadyNotifier::CatReadyNotifier(Notifier& notifier, std::function<bool()> inFront, QObject* parent)
    : QObject(parent)
    , notifier_(notifier)
    , inFront_(std::move(inFront))
{
}

bool CatReadyNotifier::applicationInFront()
{
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

void CatReadyNotifier::arm(CatStudioPort& studio, std::function<void()> answered)
{
    notifier_.requestPermission(
        [self = QPointer(this), watched = QPointer(&studio), answered = std::move(answered)](bool granted) {
            if (!self) {
                return;
            }
            if (!granted || !watched) {
                self->setState(State::denied);
            } else {
                self->setState(State::armed);
                self->watch(*watched);
            }
            if (answered) {
                answered();
            }
        });
}

void CatReadyNotifier::disarm()
{
    disconnect(watching_);
    if (state_ == State::armed) {
        setState(State::idle);
    }
}

void CatReadyNotifier::watch(CatStudioPort& studio)
{
    disconnect(watching_);
    // The cat held now is skipped, and so is a value equal to the one before.
    auto last = std::make_shared<std::optional<CatProfile>>(studio.finished());
    watching_ = connect(&studio, &CatStudioPort::finishedChanged, this, [this, &studio, last] {
        std::optional<CatProfile> now = studio.finished();
        if (now == *last) {
            return;
        }
        *last = now;
        if (now) {
            catArrived(*now);
        }
    });
}

void CatReadyNotifier::catArrived(const CatProfile& cat)
{
    const bool inFront = inFront_();
    disarm();
    if (!inFront) {
        notifier_.notifyReplacing(tag, CatsTabRules::readyBody(cat.name));
    }
}

void CatReadyNotifier::setState(State state)
{
    if (state_ != state) {
        state_ = state;
        Q_EMIT stateChanged();
    }
}

} // namespace nemi
