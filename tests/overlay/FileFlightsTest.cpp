#include "overlay/FileFlights.h"

#include "core/overlay/IconBounce.h"
#include "core/overlay/IconLift.h"
#include "overlay/OverlayView.h"

#include "support/overlay/X11Session.h"

#include <algorithm>
#include <memory>

namespace nemi {
namespace {

constexpr double screenHeight = 900;
const Rect leftFrame{0, 0, 1440, screenHeight};
const Rect rightFrame{1440, 0, 1440, screenHeight};

// Time that moves only when the test says so, and the work waiting on it.
struct FakeAfter {
    double now = 0;
    std::vector<std::pair<double, std::function<void()>>> waiting;

    void schedule(double seconds, std::function<void()> work) { waiting.emplace_back(now + seconds, std::move(work)); }

    void advanceTo(double time)
    {
        for (;;) {
            auto next = std::min_element(waiting.begin(), waiting.end(),
                                         [](const auto& a, const auto& b) { return a.first < b.first; });
            if (next == waiting.end() || next->first > time + 1e-12) {
                break;
            }
            now = next->first;
            auto work = std::move(next->second);
            waiting.erase(next);
            work();
        }
        now = time;
    }
};

// Flights over two screens side by side; the views are never shown, they
// only collect what they are handed to draw.
class FileFlightsTest : public test::X11Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(X11Test::SetUp());
        left = std::make_unique<OverlayView>(nullptr, leftFrame);
        right = std::make_unique<OverlayView>(nullptr, rightFrame);
        flights = std::make_unique<FileFlights>(FileFlights::Providers{
            .hosts = [this] { return hosts(); },
            .toDesktop = [](QRectF r) { return Rect{r.x(), screenHeight - r.y() - r.height(), r.width(), r.height()}; },
            .reducesMotion = [this] { return reduced; },
            .icon = [this](const QString& path, QSize) {
                iconsAsked.push_back(path);
                return picture();
            },
            .catBox = [] { return std::nullopt; },
            .after = [this](double seconds, std::function<void()> work) { clock.schedule(seconds, std::move(work)); },
            .now = [this] { return clock.now; },
        });
    }

    std::vector<FileFlights::Host> hosts() const
    {
        return {
            {left.get(), leftFrame, {1, leftFrame, leftFrame}, true},
            {right.get(), rightFrame, {2, rightFrame, rightFrame}, rightVisible},
        };
    }

    static QImage picture()
    {
        QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::blue);
        return image;
    }

    std::optional<int> liftAt(double x, double y) { return flights->lift(QStringLiteral("/home/a/Desktop/notes.txt"), picture(), {x, y, 64, 64}); }

    double opacity() const { return left->iconSprites().empty() ? -1 : left->iconSprites().front().opacity; }

    FakeAfter clock;
    bool reduced = false;
    bool rightVisible = true;
    std::vector<QString> iconsAsked;
    std::unique_ptr<OverlayView> left;
    std::unique_ptr<OverlayView> right;
    std::unique_ptr<FileFlights> flights;
};

TEST_F(FileFlightsTest, LiftsOnlyOntoAVisibleWindowAndNumbersOnlyTheLifts)
{
    EXPECT_EQ(flights->lift(QStringLiteral("/f"), picture(), {100, 100, 0, 64}), std::nullopt);
    EXPECT_EQ(liftAt(5000, 100), std::nullopt);
    EXPECT_EQ(liftAt(200, 300), 1);
    rightVisible = false;
    EXPECT_EQ(liftAt(1600, 300), std::nullopt);
    rightVisible = true;
    EXPECT_EQ(liftAt(1600, 300), 2);
    right.reset();
    EXPECT_EQ(liftAt(1600, 300), std::nullopt);
    // A lift without a picture of its own shows the file's icon.
    EXPECT_EQ(flights->lift(QStringLiteral("/home/a/Desktop/b.txt"), QImage(), {300, 300, 64, 64}), 3);
    EXPECT_EQ(iconsAsked, (std::vector<QString>{QStringLiteral("/home/a/Desktop/b.txt")}));

    // The icon rises to the lift's scale, then rattles, on the window it was lifted on.
    clock.advanceTo(0.04);
    flights->draw(clock.now);
    ASSERT_EQ(left->iconSprites().size(), 2u);
    const IconSprite rising = left->iconSprites().front();
    EXPECT_DOUBLE_EQ(rising.scale, IconLift::scaleAt(0.04));
    EXPECT_EQ(rising.frame, (Rect{200, 536, 64, 64}));
    EXPECT_EQ(rising.rotation, 0);
    EXPECT_TRUE(left->drawnRegion().contains(QPoint(232, 332)));
}

TEST_F(FileFlightsTest, AnIconWhoseWindowIsReplacedGoesOnInTheWindowNowInItsPlace)
{
    ASSERT_TRUE(liftAt(200, 300));
    flights->draw(0.04);
    ASSERT_EQ(left->iconSprites().size(), 1u);

    left = std::make_unique<OverlayView>(nullptr, leftFrame);
    flights->draw(0.08);
    EXPECT_EQ(left->iconSprites().size(), 1u) << "drawn by the new window";
    EXPECT_TRUE(right->iconSprites().empty());
    EXPECT_TRUE(flights->moving());
}

TEST_F(FileFlightsTest, AnIconNeverLaunchedFadesWhereItIsAndIsGoneAfterTheFade)
{
    const auto id = liftAt(200, 300);
    ASSERT_TRUE(id);
    clock.advanceTo(3.99);
    flights->draw(clock.now);
    EXPECT_EQ(opacity(), 1);
    EXPECT_FALSE(flights->launched(*id));

    clock.advanceTo(4.1);
    EXPECT_TRUE(flights->launched(*id));
    flights->draw(clock.now);
    EXPECT_NEAR(opacity(), 0.5, 1e-9);

    clock.advanceTo(4.2);
    EXPECT_FALSE(flights->has(*id));
    flights->launch(*id, IconDestination::away());
    EXPECT_FALSE(flights->has(*id));
    EXPECT_TRUE(clock.waiting.empty());
    flights->draw(clock.now);
    EXPECT_TRUE(left->iconSprites().empty());
    EXPECT_TRUE(left->drawnRegion().isEmpty());
    EXPECT_FALSE(flights->moving());
}

TEST_F(FileFlightsTest, AFlightStartsFromTheDrawnTiltFliesOnceAndOnlyAFolderOnItsDisplayBounces)
{
    // The folder and trash sit on the icon's own screen unless said otherwise.
    const QRectF folderRect(900, 400, 64, 64);
    struct Case {
        const char* name;
        IconDestination to;
        IconFlight::Ending ending;
        bool bounces;
    };
    const Case cases[] = {
        {"folder", IconDestination::intoFolder(folderRect, QStringLiteral("/home/a/Desktop/Done")), IconFlight::Ending::into, true},
        {"trash", IconDestination::trash(folderRect), IconFlight::Ending::into, false},
        {"folder on the other screen", IconDestination::intoFolder({2000, 400, 64, 64}, QStringLiteral("/d")), IconFlight::Ending::away,
         false},
        {"away", IconDestination::away(), IconFlight::Ending::away, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto id = liftAt(200, 300);
        ASSERT_TRUE(id);
        const double lifted = clock.now;
        clock.advanceTo(lifted + 0.1);
        flights->draw(clock.now);
        const double tilt = IconLift::rotation(0.1);
        ASSERT_NE(tilt, 0);

        flights->launch(*id, c.to);
        flights->launch(*id, IconDestination::trash({100, 800, 64, 64}));
        const auto path = flights->path(*id);
        ASSERT_TRUE(path);
        EXPECT_EQ(path->ending, c.ending);
        EXPECT_NEAR(path->startRotation, tilt, 1e-9);
        EXPECT_DOUBLE_EQ(path->startScale, IconLift::scale);

        // Halfway the sprite is on its way; at the end it is gone.
        clock.advanceTo(clock.now + path->duration / 2);
        flights->draw(clock.now);
        ASSERT_EQ(left->iconSprites().size(), 1u);
        EXPECT_NE(left->iconSprites().front().frame, (Rect{200, 536, 64, 64}));
        clock.advanceTo(clock.now + path->duration / 2);
        EXPECT_FALSE(flights->has(*id));
        EXPECT_EQ(flights->bounces(), c.bounces ? 1u : 0u);
        if (c.bounces) {
            clock.advanceTo(clock.now + IconBounce::duration / 4);
            flights->draw(clock.now);
            ASSERT_EQ(left->iconSprites().size(), 1u);
            EXPECT_GT(left->iconSprites().front().scale, 1);
            EXPECT_EQ(iconsAsked.back(), QStringLiteral("/home/a/Desktop/Done"));
        }
        clock.advanceTo(clock.now + IconBounce::duration);
        EXPECT_EQ(flights->bounces(), 0u);
        // A launch of a flight that ended changes nothing.
        flights->launch(*id, c.to);
        EXPECT_FALSE(flights->has(*id));
    }
}

TEST_F(FileFlightsTest, UnderReducedMotionTheIconStaysStillAndFadesInPlace)
{
    reduced = true;
    const auto id = liftAt(200, 300);
    ASSERT_TRUE(id);
    clock.advanceTo(0.1);
    flights->draw(clock.now);
    ASSERT_EQ(left->iconSprites().size(), 1u);
    EXPECT_EQ(left->iconSprites().front().scale, 1);
    EXPECT_EQ(left->iconSprites().front().rotation, 0);

    flights->launch(*id, IconDestination::intoFolder({900, 400, 64, 64}, QStringLiteral("/d")));
    EXPECT_EQ(flights->path(*id), std::nullopt);
    clock.advanceTo(0.2);
    flights->draw(clock.now);
    EXPECT_NEAR(opacity(), 0.5, 1e-9);
    EXPECT_EQ(left->iconSprites().front().frame, (Rect{200, 536, 64, 64}));
    clock.advanceTo(0.3);
    EXPECT_FALSE(flights->has(*id));
    EXPECT_EQ(flights->bounces(), 0u);
}

} // namespace
} // namespace nemi
