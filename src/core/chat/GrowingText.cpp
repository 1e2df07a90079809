#include "core/chat/GrowingText.h"

#include <utility>

namespace nemi {

void GrowingText::assign(const QString& text)
{
    shown_ = text;
    spare_ = QString();
}

void GrowingText::append(QStringView piece)
{
    if (piece.isEmpty()) {
        return;
    }
    QString next = std::exchange(spare_, QString());
    if (!next.isDetached()) {
        // A reader still holds it: growing it would copy it whole anyway.
        next = QString();
    }
    next.append(QStringView(shown_).sliced(next.size()));
    next.append(piece);
    spare_ = std::exchange(shown_, std::move(next));
}

} // namespace nemi
