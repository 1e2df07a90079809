#include "app/AppearanceBinding.h"

#include "ui/design/Appearance.h"

namespace nemi {

AppModel::ApplyAppearance applyingTo(Appearance& appearance)
{
    return [&appearance](AppearanceChoice choice) { appearance.setOverride(schemeOverride(choice)); };
}

} // namespace nemi
