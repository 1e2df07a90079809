#pragma once

#include "core/policy/HiddenLinks.h"

#include <vector>

namespace nemi {

// The symbolic links among the entries of hidden places of the home folder,
// read from the disk as they are at the moment of asking: the tool policy
// asks once for each call that changes files. Callable from any thread.
class HiddenLinkFinder {
public:
    virtual ~HiddenLinkFinder() = default;

    // The links among the folders' entries, each with every path its chain
    // leads through; a folder that cannot be read has none.
    virtual std::vector<HiddenLink> find(const std::vector<LinkFolder>& folders) const = 0;
};

} // namespace nemi
