#include "core/computer/ActionDescriber.h"

#include "core/Overloaded.h"
#include "core/policy/HostRules.h"
#include "core/policy/KeyChord.h"
#include "core/text/Graphemes.h"
#include "core/text/UnicodeScalars.h"

#include <charconv>
#include <cmath>

namespace nemi::ActionDescriber {

namespace {

QString quoted(const QString& subject)
{
    return QStringLiteral("\u201C") + subject + QStringLiteral("\u201D");
}

// "3 characters", "1 character", counted as a person sees them.
QString characters(const QString& text)
{
    const std::size_t count = graphemes(text).size();
    return QString::number(count) + (count == 1 ? QStringLiteral(" character") : QStringLiteral(" characters"));
}

QString chordText(const QString& chord, const QString& unread = QStringLiteral("a key"))
{
    const auto parsed = KeyChord::parse(chord);
    return parsed ? parsed->canonical() : unread;
}

QString linkHost(const QString& url)
{
    const std::optional<ParsedURL> parsed = HostRules::parse(url);
    return parsed && parsed->host ? *parsed->host : QStringLiteral("a link");
}

QString appOf(const GuardedAction::OpenApp& app)
{
    const QString named = app.name ? *app.name : app.bundleID ? *app.bundleID : QStringLiteral("an app");
    return unicodeScalarPrefix(named, appNameLimit);
}

QString clickWord(ClickKind kind)
{
    switch (kind) {
    case ClickKind::right:
        return QStringLiteral("right-click");
    case ClickKind::middle:
        return QStringLiteral("middle-click");
    case ClickKind::double_:
        return QStringLiteral("double-click");
    case ClickKind::triple:
        return QStringLiteral("triple-click");
    case ClickKind::left:
        break;
    }
    return QStringLiteral("click");
}

QString clickTitle(ClickKind kind)
{
    switch (kind) {
    case ClickKind::right:
        return QStringLiteral("Right-clicking");
    case ClickKind::middle:
        return QStringLiteral("Middle-clicking");
    case ClickKind::double_:
        return QStringLiteral("Double-clicking");
    case ClickKind::triple:
        return QStringLiteral("Triple-clicking");
    case ClickKind::left:
        break;
    }
    return QStringLiteral("Clicking");
}

QString directionWord(ScrollDirection direction)
{
    switch (direction) {
    case ScrollDirection::up:
        return QStringLiteral("up");
    case ScrollDirection::left:
        return QStringLiteral("left");
    case ScrollDirection::right:
        return QStringLiteral("right");
    case ScrollDirection::down:
        break;
    }
    return QStringLiteral("down");
}

QString computerPhrase(const ComputerAction& action, const std::optional<QString>& subject)
{
    return std::visit(
        Overloaded{
            [](const ComputerAction::Screenshot&) { return QStringLiteral("look at the screen"); },
            [](const ComputerAction::Zoom&) { return QStringLiteral("look closer at part of the screen"); },
            [](const ComputerAction::MouseMove&) { return QStringLiteral("move the pointer"); },
            [&](const ComputerAction::Click& click) {
                return clickWord(click.kind) + (subject ? QStringLiteral(" ") + quoted(*subject) : QString());
            },
            [&](const ComputerAction::Drag&) {
                return QStringLiteral("drag something") + (subject ? QStringLiteral(" onto ") + quoted(*subject) : QString());
            },
            [](const ComputerAction::Scroll& scroll) { return QStringLiteral("scroll ") + directionWord(scroll.direction); },
            [](const ComputerAction::Type& type) { return QStringLiteral("type ") + characters(type.text); },
            [](const ComputerAction::Key& key) { return QStringLiteral("press ") + chordText(key.chord); },
            [](const ComputerAction::HoldKey& hold) { return QStringLiteral("hold ") + chordText(hold.chord); },
            [](const ComputerAction::Wait& wait) {
                const auto seconds = static_cast<std::int64_t>(std::ceil(wait.seconds));
                return QStringLiteral("wait %1 second").arg(seconds) + (wait.seconds > 1 ? QStringLiteral("s") : QString());
            },
            [](const ComputerAction::CursorPosition&) { return QStringLiteral("check where the pointer is"); },
            [](const ComputerAction::MouseDown&) { return QStringLiteral("hold the mouse button down"); },
            [](const ComputerAction::MouseUp&) { return QStringLiteral("let go of the mouse button"); },
        },
        action.value);
}

QString computerTitle(const ComputerAction& action, const QString& place)
{
    return std::visit(
        Overloaded{
            [](const ComputerAction::Screenshot&) { return QStringLiteral("Watching the screen"); },
            [](const ComputerAction::Zoom&) { return QStringLiteral("Watching the screen"); },
            [](const ComputerAction::CursorPosition&) { return QStringLiteral("Watching the screen"); },
            [&](const ComputerAction::MouseMove&) { return QStringLiteral("Moving the pointer") + place; },
            [&](const ComputerAction::Click& click) { return clickTitle(click.kind) + place; },
            [&](const ComputerAction::Drag&) { return QStringLiteral("Dragging") + place; },
            [&](const ComputerAction::Scroll&) { return QStringLiteral("Scrolling") + place; },
            [&](const ComputerAction::Type&) { return QStringLiteral("Typing") + place; },
            [&](const ComputerAction::Key&) { return QStringLiteral("Pressing keys") + place; },
            [&](const ComputerAction::HoldKey&) { return QStringLiteral("Pressing keys") + place; },
            [](const ComputerAction::Wait&) { return QStringLiteral("Waiting"); },
            [&](const ComputerAction::MouseDown&) { return QStringLiteral("Using the mouse") + place; },
            [&](const ComputerAction::MouseUp&) { return QStringLiteral("Using the mouse") + place; },
        },
        action.value);
}

QString pointText(const PixelPoint& point)
{
    return QStringLiteral("(%1, %2)").arg(point.x).arg(point.y);
}

// " to (x, y)", or nothing without a point.
QString toPixel(const std::optional<PixelPoint>& point)
{
    return point ? QStringLiteral(" to ") + pointText(*point) : QString();
}

// The shortest form that reads back as the same double, always with a
// fraction: 2 is "2.0".
QString waitSeconds(double value)
{
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    QString text = QString::fromLatin1(buffer, static_cast<qsizetype>(written.ptr - buffer));
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u'n') && !text.contains(u'i')) {
        text += QStringLiteral(".0");
    }
    return text;
}

QString clickVerb(ClickKind kind)
{
    switch (kind) {
    case ClickKind::left:
        break;
    case ClickKind::right:
        return QStringLiteral("Right-clicked");
    case ClickKind::middle:
        return QStringLiteral("Middle-clicked");
    case ClickKind::double_:
        return QStringLiteral("Double-clicked");
    case ClickKind::triple:
        return QStringLiteral("Triple-clicked");
    }
    return QStringLiteral("Clicked");
}

QString doneText(const ComputerAction& action, const std::optional<PixelPoint>& first)
{
    const QString theKey = QStringLiteral("the key");
    return std::visit(
        Overloaded{
            [&](const ComputerAction::Type& type) { return QStringLiteral("Typed ") + characters(type.text); },
            [&](const ComputerAction::MouseMove&) { return QStringLiteral("Moved the pointer") + toPixel(first); },
            [&](const ComputerAction::Click& click) {
                return clickVerb(click.kind)
                    + (first ? QStringLiteral(" at ") + pointText(*first) : QStringLiteral(" at the pointer"));
            },
            [&](const ComputerAction::Drag& drag) {
                return QStringLiteral("Dragged from ") + pointText(drag.from) + QStringLiteral(" to ")
                    + pointText(drag.to);
            },
            [&](const ComputerAction::Scroll& scroll) {
                return QStringLiteral("Scrolled %1 %2").arg(rawValue(scroll.direction)).arg(scroll.amount);
            },
            [&](const ComputerAction::Key& key) {
                QString text = QStringLiteral("Pressed ") + chordText(key.chord, theKey);
                if (key.times >= 2) {
                    text += QStringLiteral(" %1 times").arg(key.times);
                }
                return text;
            },
            [&](const ComputerAction::HoldKey& hold) {
                return QStringLiteral("Held ") + chordText(hold.chord, theKey);
            },
            [&](const ComputerAction::Wait& wait) {
                return QStringLiteral("Waited ") + waitSeconds(wait.seconds) + QStringLiteral(" seconds");
            },
            [&](const ComputerAction::MouseDown&) { return QStringLiteral("Holding the left mouse button down"); },
            [&](const ComputerAction::MouseUp&) { return QStringLiteral("Let go of the left mouse button"); },
            [&](const auto&) { return QStringLiteral("Done"); },
        },
        action.value);
}

QString screenSuffix(const std::optional<SettleStatus>& status)
{
    if (!status || status->kind == SettleStatus::Kind::waiting) {
        return QStringLiteral(".");
    }
    if (!status->sawChange) {
        return QStringLiteral(". The screen did not change.");
    }
    return status->isSettled() ? QStringLiteral(". The screen changed.")
                               : QStringLiteral(". The screen changed and was still moving when this was taken.");
}

} // namespace

QString phrase(const GuardedAction& action, const std::optional<QString>& subject)
{
    return std::visit(
        Overloaded{
            [&](const GuardedAction::Computer& computer) { return computerPhrase(computer.action, subject); },
            [](const GuardedAction::PasteText& paste) { return QStringLiteral("paste ") + characters(paste.text); },
            [](const GuardedAction::OpenURL& open) { return QStringLiteral("open ") + linkHost(open.url); },
            [](const GuardedAction::OpenApp& open) { return QStringLiteral("open ") + appOf(open); },
        },
        action.value);
}

QString hudTitle(const GuardedAction& action, const std::optional<QString>& app)
{
    const QString place = app ? QStringLiteral(" in ") + *app : QString();
    return std::visit(
        Overloaded{
            [&](const GuardedAction::Computer& computer) { return computerTitle(computer.action, place); },
            [&](const GuardedAction::PasteText&) { return QStringLiteral("Pasting") + place; },
            [](const GuardedAction::OpenURL& open) { return QStringLiteral("Opening ") + linkHost(open.url); },
            [](const GuardedAction::OpenApp& open) { return QStringLiteral("Opening ") + appOf(open); },
        },
        action.value);
}

QString done(
    const GuardedAction& action, const std::vector<PixelPoint>& points, const std::optional<SettleStatus>& status)
{
    const std::optional<PixelPoint> first = points.empty() ? std::nullopt : std::optional(points.front());
    return std::visit(Overloaded{
                          [&](const GuardedAction::Computer& computer) { return doneText(computer.action, first); },
                          [](const GuardedAction::PasteText& paste) {
                              return QStringLiteral("Pasted ") + characters(paste.text);
                          },
                          [](const auto&) { return QStringLiteral("Done"); },
                      },
               action.value)
        + screenSuffix(status);
}

} // namespace nemi::ActionDescriber
