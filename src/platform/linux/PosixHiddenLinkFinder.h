#pragma once

#include "platform/HiddenLinkFinder.h"

namespace nemi {

// Reads each folder's entries with readdir, whose entry types tell links
// and folders apart without a further call (those of a descending folder
// read one level further), each folder once, and follows each link hop by hop with
// readlink, at most 40 hops (the kernel's own limit) and never round a
// circle. Each hop is given as the link names it (relative to the link's
// folder) and again with the links of its folders resolved, so a change
// named either way is found; each folder on the way is resolved once a
// reading. A reading costs about 10 µs a link and little more a plain entry:
// 0.6 ms for a home of 300 dot entries with 55 links, 2 ms for 1000 with 184
// (release build, bench/HiddenLinksBench.cpp), on the GUI thread for each
// call that changes files.
class PosixHiddenLinkFinder final : public HiddenLinkFinder {
public:
    std::vector<HiddenLink> find(const std::vector<LinkFolder>& folders) const override;
};

} // namespace nemi
