#pragma once

#include "core/design/NemiTone.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace nemi {

// One short note: an icon, a sentence and at most one action button.
struct NemiToastMessage {
    QUuid id = QUuid::createUuid();
    QString text;
    // The symbol of the icon.
    QString systemImage;
    // None draws the icon in the brand colour.
    std::optional<NemiTone> tone;
    // No button without a title.
    std::optional<QString> actionTitle;
    std::function<void()> action;
    // Run when the toast leaves without its action being taken.
    std::function<void()> onExpire;
    // The toast's family, such as "chat-delete".
    std::optional<QString> group;

    // What a screen reader says when the toast appears.
    QString announcement() const;
};

// How long a toast stays on screen, in seconds: longer with an action, and
// much longer while a screen reader runs.
double toastDisplaySeconds(bool hasActionTitle, bool screenReaderRunning);

} // namespace nemi
