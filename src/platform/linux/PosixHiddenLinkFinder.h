#pragma once

#include "platform/HiddenLinkFinder.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <mutex>

namespace nemi {

// Reads each folder's entries with readdir, whose entry types tell links
// and folders apart without a further call (those of a descending folder
// read one level further), each folder once, and follows each link hop by
// hop with readlink, at most 40 hops (the kernel's own limit) and never
// round a circle. Each hop is given as the link names it (relative to the
// link's folder) and again with the links of its folders resolved, so a
// change named either way is found; each folder on the way is resolved once
// a reading. What a folder holds is kept between readings while the folder
// stays the same one with the same change time (making, removing or
// replacing an entry, a link too, changes it): a reading then costs a stat
// a folder and the readlinks of the chains, which any link's target may
// change between readings. Nothing below the folders given and one level
// under the descending ones is read, however large the tree: for a home of
// 1000 dot entries and 267 links beside a hidden tree of 100,000 files a
// reading costs about 5 ms, for 300 entries and 80 links 1.2 ms (release
// build, bench/HiddenLinksBench.cpp), on a thread of its own
// (BoundedLinkReader) once for each call that names files.
class PosixHiddenLinkFinder final : public HiddenLinkFinder {
public:
    std::vector<HiddenLink> find(const std::vector<LinkFolder>& folders) const override;

private:
    // A folder as last read: which one it was, its change times, and the
    // names of the links and the folders it held.
    struct Held {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t modified = 0;
        std::int64_t changed = 0;
        QStringList links;
        QStringList folders;
    };
    mutable std::mutex m_lock;
    mutable QHash<QString, Held> m_held;
};

} // namespace nemi
