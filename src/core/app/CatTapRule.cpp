#include "core/app/CatTapRule.h"

namespace nemi {

bool CatTapRule::accept(double now)
{
    if (last_ && now - *last_ < minimumInterval) {
        return false;
    }
    last_ = now;
    return true;
}

} // namespace nemi
