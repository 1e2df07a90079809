#include "render/Crossfade.h"

#include "render/CatLayerStack.h"

#include <QImage>

#include <gtest/gtest.h>

namespace nemi {
namespace {

QImage picture()
{
    QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    return image;
}

TEST(CrossfadeTest, TheOutgoingPictureFadesOutEasedThenTheLayerIsEmptied)
{
    CatLayerStack stack(0);
    stack.front.contents = picture();
    Crossfade fade;
    fade.noteFront(QRectF(10, 20, 30, 40));
    fade.begin(0.2, stack, true);
    ASSERT_TRUE(fade.running());
    EXPECT_EQ(stack.fade.contents.cacheKey(), stack.front.contents.cacheKey()) << "the front is copied up";

    auto outgoing = fade.outgoing();
    ASSERT_TRUE(outgoing);
    EXPECT_EQ(outgoing->source, QRectF(10, 20, 30, 40));
    EXPECT_TRUE(outgoing->mirrored);
    EXPECT_FLOAT_EQ(outgoing->opacity, 1);
    fade.turnRound();
    fade.step(0.1);
    outgoing = fade.outgoing();
    ASSERT_TRUE(outgoing);
    EXPECT_FALSE(outgoing->mirrored) << "the outgoing picture turns with the body";
    EXPECT_FLOAT_EQ(outgoing->opacity, 0.5) << "half way, the ease is at its middle";
    fade.step(0.3);
    EXPECT_FALSE(fade.running());
    EXPECT_FALSE(fade.outgoing());

    stack.fade.opacity = 0.4F;
    fade.clear(stack.fade);
    EXPECT_TRUE(stack.fade.contents.isNull());
    EXPECT_EQ(stack.fade.opacity, 0);
}

TEST(CrossfadeTest, NothingFadesWithoutAPictureShownOrTime)
{
    CatLayerStack stack(0);
    Crossfade fade;
    fade.noteFront(QRectF(0, 0, 8, 8));
    fade.begin(0.2, stack, false);
    EXPECT_FALSE(fade.running()) << "no front picture yet";

    stack.front.contents = picture();
    fade.begin(0, stack, false);
    EXPECT_FALSE(fade.running()) << "a fade of 0 cuts";

    Crossfade unseen;
    unseen.begin(0.2, stack, false);
    EXPECT_FALSE(unseen.running()) << "no front was drawn from a source";

    fade.begin(0.2, stack, false);
    ASSERT_TRUE(fade.running());
    fade.stop();
    EXPECT_FALSE(fade.running());
}

} // namespace
} // namespace nemi
