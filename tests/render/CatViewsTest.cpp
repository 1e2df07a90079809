#include "render/CatViews.h"

#include "overlay/OverlayView.h"
#include "render/CatLayerStack.h"
#include "render/CatView.h"
#include "render/PackNumbers.h"
#include "render/Placement.h"
#include "support/render/RendererHarness.h"

#include <QPointer>

#include <gtest/gtest.h>

namespace nemi {
namespace {

using test::q;

class CatViewsTest : public ::testing::Test {
protected:
    void SetUp() override { test::testApplication(); }

    static int catsIn(const OverlayView& host) { return static_cast<int>(host.findChildren<CatView*>().size()); }

    CatLayerStack stack{8};
    CatViews views{stack, 2};
};

TEST_F(CatViewsTest, TheViewShowsOnceItSitsInAnOverlayViewWithAPicture)
{
    OverlayView host(nullptr, Rect{0, 0, 800, 600});
    CatView& view = views.view();
    EXPECT_TRUE(view.isHidden());
    views.attach(host);
    EXPECT_EQ(view.parentWidget(), &host);
    EXPECT_FALSE(host.showsPlaceholder());
    EXPECT_TRUE(view.isHidden()) << "no picture yet";
    views.reveal();
    EXPECT_FALSE(view.isHidden());

    OverlayView other(nullptr, Rect{800, 0, 800, 600});
    views.attach(other);
    EXPECT_EQ(view.parentWidget(), &other);
    EXPECT_FALSE(view.isHidden()) << "shown in the next view at once";
}

TEST_F(CatViewsTest, AViewDeletedWithItsHostIsMadeAgain)
{
    auto host = std::make_unique<OverlayView>(nullptr, Rect{0, 0, 800, 600});
    views.attach(*host);
    const QPointer<CatView> first = &views.view();
    host.reset();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(views.view().parentWidget(), nullptr);
    views.detach();
}

TEST_F(CatViewsTest, TheScaleIsTheHostWindowsOnceItHasOne)
{
    OverlayView host(nullptr, Rect{0, 0, 800, 600});
    views.attach(host);
    EXPECT_EQ(views.pixelScale(), 2) << "no window yet: the backing scale";
    host.show();
    views.attach(host);
    EXPECT_EQ(views.pixelScale(), host.windowHandle()->devicePixelRatio());
}

TEST_F(CatViewsTest, TwinsStayInTheNamedViewsOnlyAndGoWithTheCat)
{
    OverlayView a(nullptr, Rect{0, 0, 800, 600});
    OverlayView b(nullptr, Rect{800, 0, 800, 600});
    views.mirror({{&a, QPointF(10, 20)}, {nullptr, QPointF()}, {&b, QPointF(30, 40)}}, QSizeF(200, 200), QSizeF(90, 18));
    EXPECT_EQ(catsIn(a), 1);
    EXPECT_EQ(catsIn(b), 1);
    EXPECT_FALSE(b.showsPlaceholder());
    CatView* kept = a.findChild<CatView*>();
    views.mirror({{&a, QPointF(12, 20)}}, QSizeF(200, 200), QSizeF(90, 18));
    EXPECT_EQ(a.findChild<CatView*>(), kept) << "a twin is kept for its view";
    EXPECT_EQ(catsIn(b), 0);

    const ClipLibrary library = test::pack({"idle-stand"}, "{}");
    const PackNumbers numbers = PackNumbers::of(library);
    const Placement placement(library, numbers, 140);
    views.syncTwins(stack, placement, true);
    EXPECT_EQ(kept->origin(), placement.origin(QPointF(12, 20), 2, true)) << "placed at its own feet";

    views.setAlpha(std::nan(""));
    EXPECT_EQ(views.alpha(), 1);
    views.setAlpha(-1);
    EXPECT_EQ(views.alpha(), 0);
    views.detach();
    EXPECT_EQ(catsIn(a), 0);
}

} // namespace
} // namespace nemi
