#include "core/pet/PetEngine.h"
#include "core/pet/SurfaceExtractor.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace nemi {
namespace {

constexpr double traceStep = 1.0 / 120;

QString number(double value)
{
    return QString::number(value, 'g', 9);
}

QString number(const std::optional<double>& value)
{
    return value ? number(*value) : QStringLiteral("-");
}

QString pointText(const Vec2& p)
{
    return number(p.x) + QLatin1Char(',') + number(p.y);
}

// Every field of a snapshot on one line, so a change anywhere shows.
QString traceLine(int stepIndex, const PetSnapshot& s)
{
    QStringList f;
    f << QString::number(stepIndex) << pointText(s.feet) << pointText(s.velocity) << rawValue(s.facing)
      << rawValue(s.animation) << rawValue(s.phase) << s.surfaceId.value_or(QStringLiteral("-"))
      << rawValue(s.personality) << number(s.mood.energy) + QLatin1Char(',') + number(s.mood.attention)
      << (s.jump ? number(s.jump->progress) + QLatin1Char(',') + number(s.jump->remaining) + QLatin1Char(',')
                     + pointText(s.jump->offset)
                 : QStringLiteral("-"))
      << number(s.groundY) << (s.grabOffset ? pointText(*s.grabOffset) : QStringLiteral("-")) << number(s.landingImpact)
      << number(s.hopOffset) << number(s.dragTilt) << number(s.timeToRest) << rawValue(s.surfaceKind)
      << number(s.realGroundY)
      << (s.plannedJump ? number(s.plannedJump->duration) + QLatin1Char(',') + number(s.plannedJump->elapsed)
                        : QStringLiteral("-"))
      << rawValue(s.locomotion) << number(s.turnProgress) << rawValue(s.heading) << number(s.targetSpeed)
      << number(s.distanceToGoal) << QString::number(s.coasting) << QString::number(s.discontinuity)
      << (s.overlay ? rawValue(*s.overlay) : QStringLiteral("-")) << number(s.overlayProgress);
    return f.join(QLatin1Char(' '));
}

// Seed 1, a roaming cat on two screens with a ledge, and a scripted person:
// the pointer wanders, presses the cat, drags it up, throws it, then leaves
// it alone.
QStringList runTrace()
{
    const std::vector<ScreenDesc> screens = {
        {1, {0, 0, 1440, 900}, {0, 40, 1440, 835}},
        {2, {1440, 0, 1280, 800}, {1440, 0, 1280, 775}},
    };
    std::vector<Surface> surfaces = SurfaceExtractor::floors(screens);
    surfaces.push_back({QStringLiteral("4711-0"), 4711, 420, 300, 900});
    PetConfig config;
    config.roams = true;
    config.releaseMode = ReleaseMode::toss;
    PetEngine engine(config, {700, 300}, screens, 1);
    EngineInput input;
    input.capabilities = MotionCapabilities{.canWalk = true,
        .canRun = true,
        .canTurn = true,
        .canJump = true,
        .hasSideView = true,
        .turnsInPlace = true};
    input.seated = true;

    QStringList lines;
    Vec2 grab;
    for (int i = 0; i < 1800; ++i) {
        const double now = (i + 1) * traceStep;
        input.now = now;
        input.pointerEvents.clear();
        if (i < 240) {
            input.pointer = Vec2{200 + 4.0 * i, 300 + 100 * std::sin(i / 20.0)};
        } else if (i == 240) {
            grab = {engine.snapshot().feet.x, engine.snapshot().feet.y + 40};
            input.pointer = grab;
            input.pointerDown = true;
            input.pointerEvents = {{PointerEvent::Kind::down, grab, now}};
        } else if (i <= 300) {
            const double k = (i - 240) / 60.0;
            input.pointer = Vec2{grab.x + 200 * k, grab.y + 300 * k};
            input.pointerEvents = {{PointerEvent::Kind::drag, *input.pointer, now}};
        } else if (i <= 304) {
            input.pointer = Vec2{input.pointer->x + 12, input.pointer->y + 4};
            input.pointerEvents = {{PointerEvent::Kind::drag, *input.pointer, now}};
        } else if (i == 305) {
            input.pointerDown = false;
            input.pointerEvents = {{PointerEvent::Kind::up, *input.pointer, now}};
        } else if (i % 240 == 0) {
            input.pointer = Vec2{1200 - 0.5 * i, 200};
        }
        lines << traceLine(i, engine.step(traceStep, surfaces, screens, input));
        const QStringList broken = engine.validate();
        EXPECT_TRUE(broken.isEmpty()) << "step " << i << ": " << broken.join(QLatin1Char('\n')).toStdString();
    }
    return lines;
}

TEST(PetEngineTrace, SeedAndInputReplayTheSameCat)
{
    const QStringList trace = runTrace();
    EXPECT_EQ(runTrace(), trace);

    const QString path = QStringLiteral(NEMI_TEST_DATA_DIR "/pet/engine_trace.txt");
    if (std::getenv("NEMI_WRITE_GOLDEN")) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(trace.join(QLatin1Char('\n')).toUtf8() + '\n');
        GTEST_SKIP() << "golden trace written";
    }
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << "missing " << path.toStdString();
    const QStringList golden = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(golden.size(), trace.size());
    for (qsizetype i = 0; i < trace.size(); ++i)
        ASSERT_EQ(trace[i].toStdString(), golden[i].toStdString()) << "first difference at step " << i;
}

} // namespace
} // namespace nemi
