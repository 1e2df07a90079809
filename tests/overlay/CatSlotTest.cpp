#include "overlay/CatSlot.h"

#include "overlay/PlaceholderCatRenderer.h"
#include "support/clips/TestPack.h"
#include "support/overlay/RecordingCatRenderer.h"
#include "support/overlay/X11Session.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace nemi {
namespace {

// A slot over a factory that makes recording renderers, or fails while
// `refuses` says why; each made renderer's failure report is kept.
class CatSlotTest : public test::X11Test {
public:
    CatSlot& slot()
    {
        if (!slot_) {
            slot_ = std::make_unique<CatSlot>(
                [this](double standHeight, double, std::function<void(const QString&)> failed)
                    -> Result<CatInstallation> {
                    if (refuses) {
                        return failure(*refuses);
                    }
                    reports.push_back(std::move(failed));
                    CatInstallation made;
                    made.renderer = std::make_unique<test::RecordingCatRenderer>();
                    made.tuning.walkSpeed = standHeight;
                    made.capabilities = [](bool hopsAround) { return MotionCapabilities{.canHop = hopsAround}; };
                    made.library = library;
                    return made;
                },
                [this](const QString& why) { told.push_back(why); });
        }
        return *slot_;
    }

    std::optional<QString> refuses;
    std::shared_ptr<const ClipLibrary> library = std::make_shared<ClipLibrary>(test::pack({"idle-sit"}));
    std::vector<std::function<void(const QString&)>> reports;
    std::vector<QString> told;

protected:
    std::unique_ptr<CatSlot> slot_;
};

TEST_F(CatSlotTest, InstallsTheMadeRendererOrThePlaceholderWithoutAPacksNumbers)
{
    slot().install(132, 2, 1.2);
    EXPECT_FALSE(slot().isPlaceholder());
    EXPECT_EQ(slot().library(), library.get());
    ASSERT_TRUE(slot().tuning().has_value());
    EXPECT_EQ(slot().tuning()->walkSpeed, 132) << "made at the stand height asked for";
    EXPECT_TRUE(slot().capabilities(true).canHop);
    EXPECT_DOUBLE_EQ(slot().backingScale(), 2);

    slot().release();
    refuses = QStringLiteral("/pack: no clips");
    slot().install(132, 1, 1.2);
    ASSERT_NE(slot().renderer(), nullptr);
    EXPECT_TRUE(slot().isPlaceholder());
    EXPECT_DOUBLE_EQ(static_cast<PlaceholderCatRenderer*>(slot().renderer())->scale(), 1.2);
    EXPECT_EQ(slot().library(), nullptr);
    EXPECT_FALSE(slot().tuning().has_value());
    EXPECT_EQ(slot().capabilities(false), (MotionCapabilities{.canTurn = true, .hasSideView = true,
        .turnsInPlace = true}));
    EXPECT_DOUBLE_EQ(slot().backingScale(), 1);

    CatSlot without;
    without.install(132, 1, 1);
    EXPECT_TRUE(without.isPlaceholder()) << "no factory";
}

TEST_F(CatSlotTest, OnlyTheInstalledRenderersLateFailureIsToldAndOnlyOnTheEventLoop)
{
    slot().install(132, 1, 1);
    slot().release();
    slot().install(132, 1, 1);
    ASSERT_EQ(reports.size(), 2u);

    reports[0](QStringLiteral("replaced"));
    reports[1](QStringLiteral("current"));
    EXPECT_TRUE(told.empty()) << "never in the middle of the renderer's own work";
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(told, std::vector<QString>{QStringLiteral("current")});

    slot().fallBack(1, QStringLiteral("gone"));
    reports[1](QStringLiteral("again"));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(told.size(), 1u) << "the placeholder has taken its place";

    // A report queued for a slot that is gone is dropped.
    slot().install(132, 1, 1);
    reports.back()(QStringLiteral("late"));
    slot_.reset();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(told.size(), 1u);
}

} // namespace
} // namespace nemi
