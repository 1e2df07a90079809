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

// A cat let go while its renderer decodes a clip (a movie reader may hang)
// is detached at once and kept until that decode ends, then deleted; one
// still decoding goes with the slot, and its late news finds nothing.
TEST_F(CatSlotTest, ARendererLetGoWhileDecodingIsKeptUntilItsDecodeEndsAndEndsWithTheSlotAtTheLatest)
{
    int deleted = 0;
    const auto decodingRenderer = [&]() -> test::RecordingCatRenderer& {
        slot().install(132, 1, 1);
        auto& made = static_cast<test::RecordingCatRenderer&>(*slot().renderer());
        made.decoding = true;
        made.onDeleted = [&deleted] { ++deleted; };
        return made;
    };

    test::RecordingCatRenderer& replaced = decodingRenderer();
    slot().retire();
    EXPECT_TRUE(replaced.detached);
    EXPECT_EQ(slot().renderer(), nullptr);
    EXPECT_EQ(slot().retired().working(), 1u);
    EXPECT_EQ(deleted, 0) << "not while its decode is under way";
    replaced.workEnded();
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(slot().retired().working(), 0u);

    test::RecordingCatRenderer& fallenBack = decodingRenderer();
    slot().fallBack(1, QStringLiteral("gone"));
    EXPECT_TRUE(fallenBack.detached);
    EXPECT_EQ(deleted, 1);
    const std::function<void()> late = fallenBack.workEnded;
    slot_.reset();
    EXPECT_EQ(deleted, 2) << "ended with the slot";
    late();
    EXPECT_EQ(deleted, 2);
}

} // namespace
} // namespace nemi
