#pragma once

#include "platform/HiddenLinkFinder.h"

namespace nemi {

// Reads each folder's entries with readdir, whose entry types tell links
// apart without a further call, and follows each link hop by hop with
// readlink, at most 40 hops (the kernel's own limit) and never round a
// circle. Each hop is given as the link names it (relative to the link's
// folder) and again with the links of its folders resolved, so a change
// named either way is found. What this costs per decision, for a home with
// a few hundred dot entries, is in bench/HiddenLinksBench.cpp.
class PosixHiddenLinkFinder final : public HiddenLinkFinder {
public:
    std::vector<HiddenLink> find(const std::vector<LinkFolder>& folders) const override;
};

} // namespace nemi
