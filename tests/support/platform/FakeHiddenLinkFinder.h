#pragma once

#include "platform/HiddenLinkFinder.h"

#include <QStringList>

#include <atomic>

namespace nemi::test {

// Links given by the test, each found where its folder is asked for (a link
// in the home folder only by its dot name when only dot entries are asked)
// or the folder above it with its entries; counts the askings.
class FakeHiddenLinkFinder final : public HiddenLinkFinder {
public:
    explicit FakeHiddenLinkFinder(std::vector<HiddenLink> links = {})
        : links_(std::move(links))
    {
    }

    std::vector<HiddenLink> find(const std::vector<LinkFolder>& folders) const override
    {
        ++asked_;
        std::vector<HiddenLink> found;
        for (const HiddenLink& link : links_) {
            const qsizetype slash = link.link.lastIndexOf(u'/');
            const QString folder = link.link.left(slash);
            const bool dotted = link.link.at(slash + 1) == u'.';
            // One level below a descending folder, whatever the name of its
            // entry there.
            const QString above = folder.left(folder.lastIndexOf(u'/'));
            for (const LinkFolder& asked : folders) {
                if ((asked.path == folder && (dotted || !asked.dotEntriesOnly))
                    || (asked.descend && asked.path == above)) {
                    found.push_back(link);
                    break;
                }
            }
        }
        return found;
    }

    int asked() const { return asked_; }

private:
    std::vector<HiddenLink> links_;
    mutable std::atomic<int> asked_ = 0;
};

} // namespace nemi::test
