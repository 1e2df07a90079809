#pragma once

#include "core/pet/CatSize.h"

#include <QString>

namespace nemi {

// The Settings tab's sentences about the desktop cat, each naming the cat as
// the model gives its name ("your cat" when it is not installed, also at the
// start of a sentence).
struct MotionSettingsCopy {
    // "Mochi is 165 points tall now. It changes right away.": the height of
    // the size, rounded to a whole number.
    static QString sizeDetail(CatSize size, const QString& catName);
    static QString pauseDetail(const QString& catName);
    static QString hopDetail(const QString& catName);
    static QString tossDetail(const QString& catName);
};

} // namespace nemi
