#include "core/cats/ClipsWatch.h"

#include "core/cats/CreateCopy.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nemi {

namespace ClipsWatch {

int done(const CatJob& job)
{
    return static_cast<int>(
        std::count_if(job.clips.begin(), job.clips.end(), [](const CatJob::Clip& clip) { return clip.state == u"done"; }));
}

std::vector<CatJob::Clip> failed(const CatJob& job)
{
    std::vector<CatJob::Clip> failures;
    std::copy_if(job.clips.begin(), job.clips.end(), std::back_inserter(failures),
        [](const CatJob::Clip& clip) { return clip.state == u"dead" || clip.state == u"failed"; });
    return failures;
}

double progress(const Inputs& inputs)
{
    if (inputs.downloading) {
        return *inputs.downloading;
    }
    const CatJob::Progress& counts = inputs.job.progress;
    const std::int64_t total = std::max<std::int64_t>(counts.stillsTotal + counts.clipsTotal, 1);
    return static_cast<double>(counts.stills + counts.clips) / static_cast<double>(total);
}

QString progressLine(const Inputs& inputs)
{
    if (inputs.downloading) {
        return QStringLiteral("Almost home.");
    }
    return QStringLiteral("%1 of %2 done").arg(done(inputs.job)).arg(inputs.job.clips.size());
}

NemiExpression mark(const Inputs& inputs)
{
    return inputs.downloading || inputs.job.stage == u"ready" ? NemiExpression::delighted : NemiExpression::working;
}

QString failedLine(const CatJob::Clip& clip)
{
    return CreateCopy::clipName(clip.name) + QStringLiteral(" didn't work.");
}

QString cancelTitle(const QString& catName)
{
    return QStringLiteral("Stop making ") + catName + QStringLiteral("?");
}

} // namespace ClipsWatch

namespace DawnFill {

double fraction(double value)
{
    return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
}

double fillWidth(double value, double trackWidth)
{
    return std::max(height, fraction(value) * trackWidth);
}

int percent(double value)
{
    // A hair over, so a share such as 29 of 100, which is a little under 0.29
    // in binary, reads 29 and not 28; 0.999 still reads 99.
    return static_cast<int>(fraction(value) * 100 + 1e-9);
}

QString spokenValue(double value)
{
    return QStringLiteral("%1 percent").arg(percent(value));
}

} // namespace DawnFill

namespace YarnBallMotion {

Pose at(double seconds)
{
    const double phase = 2 * std::numbers::pi * seconds;
    return {rockDegrees * std::sin(phase / 2.8), -bounceHeight * std::abs(std::sin(phase / 1.4))};
}

} // namespace YarnBallMotion

} // namespace nemi
