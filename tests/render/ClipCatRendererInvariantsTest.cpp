#include "render/ClipCatRenderer.h"

#include "support/render/RendererHarness.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <random>

namespace nemi {
namespace {

using test::pack;
using test::q;

// Poses with the transitions between them, the gaits, an idle, an act and
// the jumps: every kind of clip a plan strings together.
const std::vector<const char*> everyKind{"idle-sit", "idle-stand", "tr-sit-to-stand", "tr-stand-to-sit", "loop-walk",
    "loop-run", "tr-stand-to-walk", "tr-walk-to-stand", "tr-walk-to-run", "tr-run-to-walk", "idle-sit-yawn",
    "act-stand-hit-mid", "jump-gather", "jump-air", "jump-land"};

class ClipCatRendererInvariantsTest : public test::RendererHarness {
protected:
    bool chance(double p) { return std::bernoulli_distribution(p)(random); }
    template <typename T>
    const T& any(const std::vector<T>& among)
    {
        return among[std::uniform_int_distribution<std::size_t>(0, among.size() - 1)(random)];
    }

    std::mt19937_64 random;
};

// The overlay asks for anything at any time, as fast or as slowly as its
// frames come, while some clips are slow to decode: the plan and the
// playback stay whole after every advance.
TEST_F(ClipCatRendererInvariantsTest, ThePlanAndThePlaybackStayWholeWhateverIsAskedWhenever)
{
    const std::vector<AnimationName> animations(allCases<AnimationName>.begin(), allCases<AnimationName>.end());
    const std::vector<RequestClass> classes(allCases<RequestClass>.begin(), allCases<RequestClass>.end());
    const std::vector<QString> poses{q("sit"), q("stand"), q("walk"), q("nowhere")};
    const std::vector<QString> slow{q("tr-sit-to-stand"), q("loop-walk"), q("jump-air")};
    const std::vector<double> frames{0, 1.0 / 120, 1.0 / 60, 0.05, 0.25};
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        random.seed(seed);
        fakes.shape(q("idle-sit-yawn"), [](test::FakeDecode& f) { f.frames = 30; });
        ClipCatRenderer& cat = ready(pack(everyKind, R"({"clips": {"idle-sit": {"rest": [[4, 6]]}}})"));
        cat.variantRoll = [this] { return std::uniform_real_distribution<double>(0, 1)(random); };
        cat.idleRoll = cat.variantRoll;
        for (int i = 0; i < 800; ++i) {
            const Facing facing = chance(0.5) ? Facing::left : Facing::right;
            if (chance(0.3)) {
                cat.show(any(animations), facing, QPointF(300, 400), std::nullopt, any(classes));
            } else if (chance(0.03)) {
                cat.cut(any(poses), facing);
            } else if (chance(0.03)) {
                cat.play(q("act-stand-hit-mid"), chance(0.5), ActHooks{});
            } else if (chance(0.02)) {
                cat.cancelAct();
            } else if (chance(0.02)) {
                cat.rest(any(poses));
            } else if (chance(0.02)) {
                cat.setStaysInPose(chance(0.5));
            } else if (chance(0.02)) {
                cat.holdContact(chance(0.5));
            }
            if (chance(0.02)) {
                fakes.hold(any(slow));
            } else if (chance(0.05)) {
                fakes.release(any(slow));
            }
            cat.advance(any(frames));
            if (chance(0.2)) {
                QCoreApplication::processEvents();
            }
            const QStringList broken = cat.validate();
            ASSERT_TRUE(broken.isEmpty()) << "seed " << seed << ", advance " << i << ":\n"
                                          << broken.join(QLatin1Char('\n')).toStdString();
        }
        for (const QString& clip : slow) {
            fakes.release(clip);
        }
        renderer.reset();
    }
}

} // namespace
} // namespace nemi
