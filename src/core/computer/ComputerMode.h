#pragma once

#include <QByteArray>

#include <optional>

namespace nemi {

// Supervised computer use acts; in shadow mode the session decides and
// shows what it would do, and sends no input.
enum class ComputerMode { supervised, shadow };

// The environment's "NEMI_COMPUTER_SHADOW" turns shadow mode on only when it
// is exactly "1"; anything else (absent, "true", "yes") leaves it to the
// stored setting, whose absence means supervised.
inline ComputerMode computerMode(const std::optional<QByteArray>& environment, bool setting)
{
    if (environment && *environment == "1") {
        return ComputerMode::shadow;
    }
    return setting ? ComputerMode::shadow : ComputerMode::supervised;
}

} // namespace nemi
