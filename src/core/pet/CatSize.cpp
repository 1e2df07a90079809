#include "core/pet/CatSize.h"

#include <cmath>

namespace nemi {

QString rawValue(CatSize size)
{
    switch (size) {
    case CatSize::small:
        return QStringLiteral("small");
    case CatSize::regular:
        return QStringLiteral("regular");
    case CatSize::large:
        return QStringLiteral("large");
    case CatSize::xlarge:
        return QStringLiteral("xlarge");
    }
    return {};
}

double multiplier(CatSize size)
{
    switch (size) {
    case CatSize::small:
        return 0.85;
    case CatSize::regular:
        return 1.0;
    case CatSize::large:
        return 1.25;
    case CatSize::xlarge:
        return 1.5;
    }
    return 1.0;
}

double height(CatSize size)
{
    return CatSizes::regularHeight * multiplier(size);
}

double physicsScale(CatSize size)
{
    return height(size) / CatSizes::referenceHeight;
}

QString title(CatSize size)
{
    switch (size) {
    case CatSize::small:
        return QStringLiteral("Small");
    case CatSize::regular:
        return QStringLiteral("Regular");
    case CatSize::large:
        return QStringLiteral("Large");
    case CatSize::xlarge:
        return QStringLiteral("Huge");
    }
    return {};
}

CatSize CatSizes::nearest(double multiplierValue)
{
    if (!std::isfinite(multiplierValue) || multiplierValue <= 0)
        return CatSize::regular;
    CatSize best = allCases<CatSize>.front();
    for (const CatSize size : allCases<CatSize>) {
        if (std::abs(multiplier(size) - multiplierValue) < std::abs(multiplier(best) - multiplierValue))
            best = size;
    }
    return best;
}

} // namespace nemi
