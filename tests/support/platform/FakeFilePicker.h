#pragma once

#include "platform/FilePicker.h"

#include <vector>

namespace nemi::test {

// An open dialog the test answers: every request waits in `open` until the
// test picks a path or cancels.
class FakeFilePicker final : public FilePicker {
public:
    void pickPicture(QWidget& over, Picked picked) override
    {
        overs.push_back(&over);
        open.push_back(std::move(picked));
    }

    // Answers the oldest waiting request.
    void answer(std::optional<QString> path)
    {
        Picked picked = std::move(open.front());
        open.erase(open.begin());
        picked(std::move(path));
    }

    std::vector<QWidget*> overs;
    std::vector<Picked> open;
};

} // namespace nemi::test
