#include "render/PlaybackState.h"

#include "core/BrokenRules.h"

#include <cmath>

namespace nemi {

QStringList PlaybackState::validate() const
{
    BrokenRules f;
    using N = BrokenRules;
    if (!clip.isEmpty()) {
        const auto within = [&](std::int64_t shown) { return shown >= 0 && shown < frameCount; };
        const QString ofClip = QStringLiteral(" of ") + clip + QStringLiteral(", which has ")
            + QString::number(frameCount) + QStringLiteral(" frames");
        f.expect(within(frame),
            [&] { return QStringLiteral("frame ") + QString::number(frame) + QStringLiteral(" is shown") + ofClip; });
        f.expect(!hold || within(*hold),
            [&] { return QStringLiteral("a hand-off holds frame ") + QString::number(hold.value_or(0)) + ofClip; });
        f.expect(exitFrames == frameCount, [&] {
            return QStringLiteral("the exit windows count ") + QString::number(exitFrames) + QStringLiteral(" frames")
                + ofClip;
        });
        f.expect(std::isfinite(playhead) && playhead >= 0, [&] {
            return QStringLiteral("the playhead stands at ") + N::number(playhead) + QStringLiteral(" s") + ofClip;
        });
        f.expect(std::isfinite(landRate) && landRate > 0,
            [&] { return QStringLiteral("the landing rate is ") + N::number(landRate); });
    }
    return f.list();
}

} // namespace nemi
