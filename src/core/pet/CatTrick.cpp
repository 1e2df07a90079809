#include "core/pet/CatTrick.h"

namespace nemi {

QString rawValue(CatTrick trick)
{
    switch (trick) {
    case CatTrick::highFive:
        return QStringLiteral("highFive");
    }
    return {};
}

} // namespace nemi
