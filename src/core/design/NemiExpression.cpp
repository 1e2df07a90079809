#include "core/design/NemiExpression.h"

namespace nemi {

QString rawValue(NemiExpression expression)
{
    switch (expression) {
    case NemiExpression::happy:
        return QStringLiteral("happy");
    case NemiExpression::thinking:
        return QStringLiteral("thinking");
    case NemiExpression::working:
        return QStringLiteral("working");
    case NemiExpression::delighted:
        return QStringLiteral("delighted");
    case NemiExpression::sleepy:
        return QStringLiteral("sleepy");
    case NemiExpression::worried:
        return QStringLiteral("worried");
    }
    return {};
}

} // namespace nemi
