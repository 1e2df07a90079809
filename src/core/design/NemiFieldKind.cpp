#include "core/design/NemiFieldKind.h"

namespace nemi {

Qt::InputMethodHints fieldInputHints(NemiFieldKind kind)
{
    switch (kind) {
    case NemiFieldKind::text:
        return Qt::ImhNone;
    case NemiFieldKind::email:
        return Qt::ImhEmailCharactersOnly | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase;
    case NemiFieldKind::password:
        return Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase;
    case NemiFieldKind::search:
        return Qt::ImhNoPredictiveText;
    }
    return Qt::ImhNone;
}

std::optional<QString> fieldPrompt(const std::optional<QString>& prompt, const QString& title)
{
    const QString text = prompt.value_or(title);
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return text;
}

QString revealSymbol(bool revealed)
{
    return revealed ? QStringLiteral("eye.slash.fill") : QStringLiteral("eye.fill");
}

QString revealLabel(bool revealed)
{
    return revealed ? QStringLiteral("Hide password") : QStringLiteral("Show password");
}

} // namespace nemi
