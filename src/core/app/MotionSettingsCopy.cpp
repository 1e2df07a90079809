#include "core/app/MotionSettingsCopy.h"

#include <cmath>

namespace nemi {

QString MotionSettingsCopy::sizeDetail(CatSize size, const QString& catName)
{
    // Halves away from zero: 112.5 would read 113.
    const long points = std::lround(height(size));
    return catName + QStringLiteral(" is ") + QString::number(points)
        + QStringLiteral(" points tall now. It changes right away.");
}

QString MotionSettingsCopy::pauseDetail(const QString& catName)
{
    return catName + QStringLiteral(" only moves when you ask for something. Paused, it stays put.");
}

QString MotionSettingsCopy::hopDetail(const QString& catName)
{
    return QStringLiteral("If ") + catName + QStringLiteral(" can't walk yet, it hops around instead.");
}

QString MotionSettingsCopy::tossDetail(const QString& catName)
{
    return QStringLiteral("Let go mid-drag and ") + catName + QStringLiteral(" flies. Off, it stays put.");
}

} // namespace nemi
