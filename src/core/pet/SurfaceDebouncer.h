#pragma once

#include "core/geometry/Surface.h"

#include <QString>

#include <cstdint>
#include <map>
#include <vector>

namespace nemi {

// Keeps a window edge that vanishes for a single scan, as last seen, so edges
// do not flicker; an edge missing from two scans in a row is dropped.
class SurfaceDebouncer {
public:
    std::vector<Surface> apply(const std::vector<Surface>& scan);

    // Scans in a row each published id has been absent.
    const std::map<QString, std::int64_t>& missing() const { return m_missing; }
    const std::map<QString, Surface>& last() const { return m_last; }
    // Whether an edge absent from the last scan is still kept. Only then
    // does the same scan applied again give something else.
    bool keepsMissing() const;

private:
    // Only ids still published are counted, so the map does not grow with
    // every window ever seen.
    std::map<QString, std::int64_t> m_missing;
    std::map<QString, Surface> m_last;
};

} // namespace nemi
