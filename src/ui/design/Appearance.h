#pragma once

#include "core/design/ColorScheme.h"

#include <QObject>

#include <optional>

namespace nemi {

class SystemColorScheme;

// The scheme the app's windows draw in: the app's own choice when it makes
// one, else the desktop's. Views read it when they paint and repaint on
// changed(), so nothing is rebuilt when it turns.
class Appearance final : public QObject {
    Q_OBJECT

public:
    explicit Appearance(SystemColorScheme& system, QObject* parent = nullptr);

    ColorScheme scheme() const;
    // Nothing follows the desktop.
    void setOverride(std::optional<ColorScheme> scheme);
    std::optional<ColorScheme> override() const { return override_; }

Q_SIGNALS:
    void changed();

private:
    SystemColorScheme& system_;
    std::optional<ColorScheme> override_;
};

} // namespace nemi
