#include "app/DesktopWindows.h"

namespace nemi {

DesktopWindows::DesktopWindows() = default;

DesktopWindows::~DesktopWindows() = default;

} // namespace nemi
