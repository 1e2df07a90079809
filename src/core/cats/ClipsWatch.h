#pragma once

#include "core/design/NemiExpression.h"
#include "core/protocol/CatJob.h"

#include <QString>

#include <optional>
#include <vector>

namespace nemi {

// What the watch step shows of a job while its clips are made and while its
// finished cat comes down, worked out afresh on every change.
namespace ClipsWatch {

struct Inputs {
    const CatJob& job;
    // The finished cat's download share while it installs.
    std::optional<double> downloading;
};

// Clips whose state is exactly "done".
int done(const CatJob& job);
// Clips whose state is exactly "dead" or "failed", in the job's order.
std::vector<CatJob::Clip> failed(const CatJob& job);
// The download share while downloading, else the service's counts done over
// their totals (a zero total counts as one). Not clamped: the bar does that.
double progress(const Inputs& inputs);
// "Almost home." while downloading, else "3 of 8 done" over the clips listed.
QString progressLine(const Inputs& inputs);
// Working while the clips are made, delighted once the job is ready or its
// cat comes down.
NemiExpression mark(const Inputs& inputs);
// The pill of a clip that did not work.
QString failedLine(const CatJob::Clip& clip);
QString cancelTitle(const QString& catName);

} // namespace ClipsWatch

// The progress bar's reading of any value: the fraction it draws, 0 to 1
// (not a number draws empty, infinities clamp), and the whole percent a
// screen reader hears, taken from that fraction.
namespace DawnFill {

inline constexpr double height = 14;

double fraction(double value);
// The fill is never narrower than the bar is high.
double fillWidth(double value, double trackWidth);
int percent(double value);
QString spokenValue(double value);

} // namespace DawnFill

// The yarn ball's rock and bounce at an absolute time: a rock of ±12° every
// 2.8 s and a bounce of up to 10 points up every 0.7 s.
namespace YarnBallMotion {

struct Pose {
    double degrees = 0;
    // Points down; the bounce is up, so never positive.
    double offset = 0;
};

inline constexpr double rockDegrees = 12;
inline constexpr double bounceHeight = 10;

// Seconds since 1 January 2001, 00:00 UTC.
Pose at(double seconds);

} // namespace YarnBallMotion

} // namespace nemi
