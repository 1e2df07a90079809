#include "overlay/CatSlot.h"

#include "overlay/PlaceholderCatRenderer.h"
#include "support/clips/TestPack.h"
#include "support/overlay/RecordingCatRenderer.h"
#include "support/overlay/X11Session.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>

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
                    auto renderer = std::make_unique<test::RecordingCatRenderer>();
                    renderer->pictureAnswer = madePicture;
                    renderer->onDeleted = [this, made = reports.size() - 1] { gone.push_back(made); };
                    renderers.push_back(renderer.get());
                    made.renderer = std::move(renderer);
                    made.tuning.walkSpeed = standHeight;
                    made.capabilities = [](bool hopsAround) { return MotionCapabilities{.canHop = hopsAround}; };
                    made.library = library;
                    return made;
                },
                [this](const QString& why) { told.push_back(why); });
        }
        return *slot_;
    }

    // Replaces the cat shown, and keeps what the slot says of it.
    bool replace()
    {
        return slot().replace(132, 1, 1, [this](const std::optional<QString>& stayed) { replies.push_back(stayed); });
    }
    // The renderer made n-th, from 0, while it lives.
    test::RecordingCatRenderer* made(std::size_t n)
    {
        return std::ranges::find(gone, n) != gone.end() ? nullptr : renderers.at(n);
    }

    std::optional<QString> refuses;
    // The picture the next renderers made have.
    CatPicture madePicture = CatPicture::full;
    std::vector<test::RecordingCatRenderer*> renderers;
    std::vector<std::size_t> gone;
    std::vector<std::optional<QString>> replies;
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

// A cat drawn anew waits off the desktop while the cat shown stays, and
// takes its place only once its picture is whole; the one it replaces goes,
// and the replacement is told once. A second replacement before that lets
// the first go untold.
TEST_F(CatSlotTest, ACatDrawnAnewTakesTheDesktopOnlyOnceItsPictureIsWhole)
{
    slot().install(132, 1, 1);
    madePicture = CatPicture::blank;
    EXPECT_FALSE(replace());
    ASSERT_TRUE(slot().replacing());
    EXPECT_EQ(slot().renderer(), made(0)) << "the cat shown stays";
    EXPECT_FALSE(made(0)->detached);
    EXPECT_FALSE(slot().waitingIsReady());

    EXPECT_FALSE(replace()) << "asked again";
    EXPECT_EQ(gone, std::vector<std::size_t>{1}) << "the first new one is let go";
    made(2)->pictureAnswer = CatPicture::provisional;
    EXPECT_FALSE(slot().waitingIsReady()) << "a quick picture is not the cat yet";
    made(2)->pictureAnswer = CatPicture::full;
    ASSERT_TRUE(slot().waitingIsReady());
    slot().takeWaiting();
    EXPECT_EQ(slot().renderer(), made(2));
    EXPECT_FALSE(slot().replacing());
    EXPECT_EQ(gone, (std::vector<std::size_t>{1, 0}));
    EXPECT_EQ(replies, std::vector<std::optional<QString>>{std::nullopt}) << "told once, for the one that came";

    // A new renderer whole at once takes the desktop at once.
    madePicture = CatPicture::full;
    EXPECT_TRUE(replace());
    EXPECT_EQ(slot().renderer(), made(3));
    EXPECT_EQ(replies.size(), 2u);
}

// A new renderer that cannot be made, or fails its first clip, leaves the
// cat shown on the desktop and says why; the placeholder is not put up and
// nothing is told as the cat shown's own failure.
TEST_F(CatSlotTest, ANewRendererThatFailsLeavesTheCatShown)
{
    slot().install(132, 1, 1);
    madePicture = CatPicture::blank;
    EXPECT_FALSE(replace());
    reports.back()(QStringLiteral("/pack/idle-sit.mov: The clip can't be opened."));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(slot().renderer(), made(0));
    EXPECT_FALSE(slot().isPlaceholder());
    EXPECT_FALSE(slot().replacing());
    EXPECT_EQ(gone, std::vector<std::size_t>{1});
    EXPECT_EQ(replies, std::vector<std::optional<QString>>{QStringLiteral("/pack/idle-sit.mov: The clip can't be opened.")});
    EXPECT_TRUE(told.empty());

    refuses = QStringLiteral("/pack: no loop shows the cat at rest");
    EXPECT_FALSE(replace());
    EXPECT_EQ(slot().renderer(), made(0));
    EXPECT_FALSE(slot().isPlaceholder());
    EXPECT_EQ(replies.back(), refuses);
}

// With no cat on the desktop (the placeholder, or a renderer whose first
// clip still decodes) there is nothing to keep: the new renderer is
// installed at once, and one that fails gives way to the placeholder.
TEST_F(CatSlotTest, WithoutACatShownTheNewRendererIsInstalledAtOnce)
{
    madePicture = CatPicture::blank;
    slot().install(132, 1, 1);
    EXPECT_TRUE(replace());
    EXPECT_EQ(slot().renderer(), made(1));
    EXPECT_EQ(gone, std::vector<std::size_t>{0});

    reports.back()(QStringLiteral("/pack/idle-sit.mov: The clip can't be opened."));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(told, std::vector<QString>{QStringLiteral("/pack/idle-sit.mov: The clip can't be opened.")});

    slot().fallBack(1, QStringLiteral("gone"));
    EXPECT_TRUE(replace());
    EXPECT_EQ(slot().renderer(), made(2));
    EXPECT_FALSE(slot().isPlaceholder());
    EXPECT_EQ(replies, (std::vector<std::optional<QString>>{std::nullopt, std::nullopt}));
}

} // namespace
} // namespace nemi
