#include "overlay/FileFlights.h"

#include "core/overlay/IconBounce.h"
#include "core/overlay/IconLift.h"
#include "overlay/OverlayView.h"

#include <QFileIconProvider>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

Vec2 centerOf(const Rect& r)
{
    return {r.midX(), r.midY()};
}

Rect around(Vec2 center, const Rect& size)
{
    return {center.x - size.w / 2, center.y - size.h / 2, size.w, size.h};
}

QImage themeIcon(const QString& path, QSize size)
{
    return QFileIconProvider().icon(QFileInfo(path)).pixmap(size).toImage();
}

// A picture at the pixel size the view shows the rectangle at, so drawing it
// each frame only turns and scales it.
QImage fitted(const QImage& picture, const Rect& rect, double pixelRatio)
{
    if (picture.isNull()) {
        return {};
    }
    const QSize pixels(std::max(1, static_cast<int>(std::ceil(rect.w * pixelRatio))),
                       std::max(1, static_cast<int>(std::ceil(rect.h * pixelRatio))));
    return picture.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

IconFlight::Pose between(const IconFlight::Pose& a, const IconFlight::Pose& b, double share)
{
    const auto mix = [share](double from, double to) { return from + (to - from) * share; };
    return {{mix(a.center.x, b.center.x), mix(a.center.y, b.center.y)},
            mix(a.scale, b.scale),
            mix(a.rotation, b.rotation),
            mix(a.alpha, b.alpha)};
}

} // namespace

FileFlights::FileFlights(Providers providers)
    : providers_(std::move(providers))
    , self_(std::make_shared<FileFlights*>(this))
{
    if (!providers_.icon) {
        providers_.icon = themeIcon;
    }
}

FileFlights::~FileFlights() = default;

void FileFlights::later(double seconds, std::function<void(FileFlights&)> work)
{
    providers_.after(seconds, [alive = std::weak_ptr<FileFlights*>(self_), work = std::move(work)] {
        if (const auto self = alive.lock()) {
            work(**self);
        }
    });
}

std::optional<FileFlights::Host> FileFlights::hostAt(const Rect& rect) const
{
    const Vec2 center = centerOf(rect);
    for (const Host& host : providers_.hosts()) {
        if (host.frame.contains(center)) {
            if (!host.visible || !host.view) {
                return std::nullopt;
            }
            return host;
        }
    }
    return std::nullopt;
}

std::optional<int> FileFlights::lift(const QString& file, const QImage& picture, QRectF at)
{
    const Rect rect = providers_.toDesktop(at);
    if (!(rect.w > 0) || !(rect.h > 0)) {
        return std::nullopt;
    }
    const auto host = hostAt(rect);
    if (!host) {
        return std::nullopt;
    }
    const double ratio = host->view->devicePixelRatioF();
    const QSize size(static_cast<int>(std::ceil(rect.w)), static_cast<int>(std::ceil(rect.h)));
    Flight flight{
        .host = *host,
        .frame = rect,
        .picture = fitted(picture.isNull() ? providers_.icon(file, size) : picture, rect, ratio),
        .liftedAt = providers_.now(),
        .still = providers_.reducesMotion(),
    };
    const int id = ++serial_;
    flights_.emplace(id, std::move(flight));
    later(waitForLaunch, [id](FileFlights& self) {
        const auto it = self.flights_.find(id);
        if (it != self.flights_.end() && !it->second.launched) {
            it->second.launched = true;
            self.fade(it->second, id);
        }
    });
    return id;
}

bool FileFlights::launched(int id) const
{
    const auto it = flights_.find(id);
    return it != flights_.end() && it->second.launched;
}

std::optional<IconFlight> FileFlights::path(int id) const
{
    const auto it = flights_.find(id);
    return it == flights_.end() ? std::nullopt : it->second.path;
}

void FileFlights::launch(int id, const IconDestination& to)
{
    const auto it = flights_.find(id);
    if (it == flights_.end() || it->second.launched) {
        return;
    }
    Flight& flight = it->second;
    flight.launched = true;
    if (providers_.reducesMotion()) {
        fade(flight, id);
        return;
    }
    flight.path = pathOf(flight, to);
    flight.poses = flight.path->samples(IconFlight::sampleRate);
    flight.flightStart = providers_.now();
    const bool bounces = to.kind == IconDestination::Kind::folder && flight.path->ending == IconFlight::Ending::into;
    later(flight.path->duration, [id, bounces, to](FileFlights& self) {
        self.remove(id);
        if (bounces) {
            self.bounce(to.folder, to.rect);
        }
    });
}

void FileFlights::fade(Flight& flight, int id)
{
    flight.fadeStart = providers_.now();
    flight.fadeFrom = flight.drawn ? flight.drawn->opacity : 1;
    later(IconLift::fade, [id](FileFlights& self) { self.remove(id); });
}

void FileFlights::remove(int id)
{
    flights_.erase(id);
}

IconFlight FileFlights::pathOf(const Flight& flight, const IconDestination& to) const
{
    const double rotation = flight.drawn ? flight.drawn->rotation : 0;
    const std::optional<Rect> cat = providers_.catBox ? providers_.catBox() : std::nullopt;
    if (to.kind == IconDestination::Kind::away) {
        return IconFlight::away(flight.frame, flight.host.screen, std::nullopt, IconLift::scale, rotation, cat);
    }
    const Rect target = providers_.toDesktop(to.rect);
    if (flight.host.frame.contains(centerOf(target))) {
        return IconFlight::into(target, flight.frame, flight.host.screen.frame, IconLift::scale, rotation, cat);
    }
    // The target is on another display: the icon leaves toward it.
    return IconFlight::away(flight.frame, flight.host.screen, centerOf(target), IconLift::scale, rotation, cat);
}

void FileFlights::bounce(const QString& folder, QRectF at)
{
    const Rect rect = providers_.toDesktop(at);
    if (providers_.reducesMotion()) {
        return;
    }
    const auto host = hostAt(rect);
    if (!host) {
        return;
    }
    const QSize size(static_cast<int>(std::ceil(rect.w)), static_cast<int>(std::ceil(rect.h)));
    auto layer = std::make_shared<Bounce>(Bounce{
        .view = host->view,
        .frame = rect,
        .picture = fitted(providers_.icon(folder, size), rect, host->view->devicePixelRatioF()),
        .start = providers_.now(),
    });
    bounces_.push_back(layer);
    later(IconBounce::duration, [layer](FileFlights& self) { std::erase(self.bounces_, layer); });
}

IconSprite FileFlights::spriteOf(const Flight& flight, double now) const
{
    if (flight.path && !flight.poses.empty()) {
        const double progress
            = flight.path->duration > 0 ? std::clamp((now - flight.flightStart) / flight.path->duration, 0.0, 1.0) : 1.0;
        const double place = progress * static_cast<double>(flight.poses.size() - 1);
        const std::size_t index = std::min(static_cast<std::size_t>(place), flight.poses.size() - 1);
        const IconFlight::Pose pose = index + 1 < flight.poses.size()
            ? between(flight.poses[index], flight.poses[index + 1], place - static_cast<double>(index))
            : flight.poses.back();
        return {flight.picture, around(pose.center, flight.frame), pose.scale, pose.rotation, pose.alpha};
    }
    const double since = now - flight.liftedAt;
    IconSprite sprite{
        .picture = flight.picture,
        .frame = flight.frame,
        .scale = flight.still ? 1.0 : IconLift::scaleAt(since),
        .rotation = flight.still ? 0.0 : IconLift::rotation(since),
    };
    if (flight.fadeStart) {
        sprite.opacity = flight.fadeFrom * std::max(0.0, 1 - (now - *flight.fadeStart) / IconLift::fade);
    }
    return sprite;
}

std::vector<IconSprite> FileFlights::sprites(const OverlayView* view, double now) const
{
    std::vector<IconSprite> drawn;
    for (const auto& [id, flight] : flights_) {
        if (flight.host.view == view) {
            drawn.push_back(spriteOf(flight, now));
        }
    }
    for (const auto& layer : bounces_) {
        if (layer->view == view) {
            drawn.push_back({layer->picture, layer->frame, IconBounce::scale(now - layer->start), 0, 1});
        }
    }
    return drawn;
}

void FileFlights::draw(double now)
{
    std::vector<QPointer<OverlayView>> views;
    const auto note = [&views](const QPointer<OverlayView>& view) {
        if (view && std::find(views.begin(), views.end(), view) == views.end()) {
            views.push_back(view);
        }
    };
    // A window replaced under an icon (the overlay's, when a compositor
    // starts) hands the icon to the window now over the same place.
    for (auto& [id, flight] : flights_) {
        if (!flight.host.view) {
            if (const std::optional<Host> host = hostAt(flight.host.frame)) {
                flight.host = *host;
            }
        }
        flight.drawn = spriteOf(flight, now);
        note(flight.host.view);
    }
    for (const auto& layer : bounces_) {
        if (!layer->view) {
            if (const std::optional<Host> host = hostAt(layer->frame)) {
                layer->view = host->view;
            }
        }
        note(layer->view);
    }
    for (const auto& view : views) {
        view->setIconSprites(sprites(view, now));
    }
    for (const auto& view : painted_) {
        if (view && std::find(views.begin(), views.end(), view) == views.end()) {
            view->setIconSprites({});
        }
    }
    painted_ = std::move(views);
}

} // namespace nemi
