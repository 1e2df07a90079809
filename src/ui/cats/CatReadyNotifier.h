#pragma once

#include "cats/CatProfile.h"

#include <QMetaObject>
#include <QObject>

#include <functional>
#include <optional>

namespace nemi {

class CatStudioPort;
class Notifier;

// Tells the person, by a system notification, when the cat being made is
// ready, if they asked to be told and Nemi is not in front at that moment.
// Arming asks whether notes can be shown; granted, it watches the studio for
// the next finished cat (not the one it holds already) and reacts to that
// one cat only. A refusal leaves an earlier watch running. Each note
// replaces the last one still up. Main thread only.
class CatReadyNotifier final : public QObject {
    Q_OBJECT

public:
    enum class State { idle, armed, denied };

    // The tag every ready note is shown under, so a new one replaces it.
    static const QString tag;

    // `inFront` says whether the app is the active one now. The notifier
    // outlives this object.
    CatReadyNotifier(Notifier& notifier, std::function<bool()> inFront, QObject* parent = nullptr);

    State state() const { return state_; }

    // Asks for notes and, granted, watches the studio, which outlives the
    // watch. Answers come back later; the last one decides the state.
    // `answered` runs once this request's answer is in the state, so a
    // caller can tell the person of each refusal.
    void arm(CatStudioPort& studio, std::function<void()> answered = {});
    // Stops watching; an armed notifier becomes idle, a denied one stays so.
    void disarm();

    // Whether this application is the active one.
    static bool applicationInFront();

Q_SIGNALS:
    void stateChanged();

private:
    void setState(State state);
    void watch(CatStudioPort& studio);
    void catArrived(const CatProfile& cat);

    Notifier& notifier_;
    std::function<bool()> inFront_;
    State state_ = State::idle;
    QMetaObject::Connection watching_;
};

} // namespace nemi
