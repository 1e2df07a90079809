#pragma once

#include "core/tools/PermissionCheck.h"

#include <QString>

namespace nemi {

// What the permission checklist tells a person about a permission the
// desktop withholds: one plain sentence per reason, saying what stops it and
// what to do.
namespace PermissionAdvice {

QString sentence(PermissionBlocker blocker);

// Whether Nemi can lift it itself; every other fix is the person's, outside
// Nemi, and gets no button.
bool liftedByNemi(PermissionBlocker blocker);

} // namespace PermissionAdvice
} // namespace nemi
