#pragma once

#include <cstdint>

namespace nemi::test {

// A chain of processes forked from the test, as an editor and the processes
// it starts are: the top one, its child, that one's child and so on, each
// waiting to be ended. The one at the given depth (0: the top one) opens or
// closes a pseudo-terminal's master side when told, as a terminal panel's
// pty host does; the others hold none. All of them end with the object.
class PtyTree {
public:
    explicit PtyTree(int holderDepth);
    ~PtyTree();
    PtyTree(const PtyTree&) = delete;
    PtyTree& operator=(const PtyTree&) = delete;

    // The top process; none when the chain could not be made.
    std::int32_t top() const { return static_cast<std::int32_t>(top_); }
    // 'o' opens a master side, 'c' closes it; true once done.
    bool tell(char order);

private:
    int orders_[2] = {-1, -1};
    int done_[2] = {-1, -1};
    int top_ = -1;
};

} // namespace nemi::test
