#include "core/app/MenuKeyEquivalent.h"

namespace nemi {

QString MenuKeyEquivalent::text() const
{
    // Command is Ctrl here, unless Control is held with it: then it is Super.
    const bool super = command && control;
    QString out;
    if (control || command) {
        out += QStringLiteral("Ctrl+");
    }
    if (option) {
        out += QStringLiteral("Alt+");
    }
    if (super) {
        out += QStringLiteral("Super+");
    }
    return out + (key == QStringLiteral(" ") ? QStringLiteral("Space") : key.toUpper());
}

} // namespace nemi
