#pragma once

#include <QString>

#include <set>

namespace nemi::MappedLibraries {

// The file names of the shared objects mapped into this process now
// ("libavcodec.so.59", "nemi-decoder.so"), from /proc/self/maps; empty when
// it cannot be read.
std::set<QString> now();

} // namespace nemi::MappedLibraries
