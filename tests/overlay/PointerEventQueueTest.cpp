#include "overlay/PointerEventQueue.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

using Kind = PointerEvent::Kind;

PointerEvent event(Kind kind, double time)
{
    return {kind, Vec2{time * 10, 5}, time};
}

TEST(PointerEventQueue, DragsInARowCollapseIntoTheNewest)
{
    PointerEventQueue queue;
    queue.push(event(Kind::down, 1));
    queue.push(event(Kind::drag, 2));
    queue.push(event(Kind::drag, 3));
    queue.push(event(Kind::drag, 4));
    queue.push(event(Kind::up, 5));
    queue.push(event(Kind::drag, 6));
    EXPECT_EQ(queue.pending(), (std::vector<PointerEvent>{event(Kind::down, 1), event(Kind::drag, 4),
                                   event(Kind::up, 5), event(Kind::drag, 6)}));
}

TEST(PointerEventQueue, KeepsOnlyTheNewest64)
{
    PointerEventQueue queue;
    for (int i = 0; i < 70; ++i) {
        queue.push(event(Kind::down, i));
    }
    ASSERT_EQ(queue.pending().size(), 64u);
    EXPECT_EQ(queue.pending().front().time, 6);
    EXPECT_EQ(queue.pending().back().time, 69);
}

TEST(PointerEventQueue, TakingEmptiesTheQueue)
{
    PointerEventQueue queue;
    queue.push(event(Kind::down, 1));
    queue.push(event(Kind::up, 2));
    EXPECT_EQ(queue.takeAll(), (std::vector<PointerEvent>{event(Kind::down, 1), event(Kind::up, 2)}));
    EXPECT_TRUE(queue.empty());
    queue.push(event(Kind::drag, 3));
    EXPECT_EQ(queue.pending(), std::vector<PointerEvent>{event(Kind::drag, 3)});
}

} // namespace
} // namespace nemi
