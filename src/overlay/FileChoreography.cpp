#include "overlay/FileChoreography.h"

#include "core/clips/ClipLibrary.h"
#include "core/pet/PetSnapshot.h"
#include "overlay/CatRendering.h"
#include "overlay/CatSlot.h"

#include <utility>

namespace nemi {

FileChoreography::FileChoreography(const CatSlot& cat, Context context)
    : cat_(cat)
    , context_(std::move(context))
    , scene_([&cat](bool stays) {
        if (CatPoses* poses = posesOf(cat.renderer())) {
            poses->setStaysInPose(stays);
        }
    })
    , self_(std::make_shared<FileChoreography*>(this))
{
}

FileChoreography::~FileChoreography() = default;

int FileChoreography::hit(std::optional<QPointF> at, std::function<void(bool)> work, std::function<void()> cancelled)
{
    // Whichever answer comes first is the only one.
    struct Answer {
        bool given = false;
        std::function<void(bool)> work;
        std::function<void()> cancelled;

        void struck(bool made)
        {
            if (!std::exchange(given, true) && work) {
                work(made);
            }
        }
        void cancel()
        {
            if (!std::exchange(given, true) && cancelled) {
                cancelled();
            }
        }
    };
    const auto answer = std::make_shared<Answer>(Answer{false, std::move(work), std::move(cancelled)});
    const auto id = std::make_shared<int>(0);
    const std::weak_ptr<FileChoreography*> alive = self_;

    PendingStrike pending;
    pending.point = at;
    pending.kind = StrikeKind::click;
    pending.lead = [] {};
    pending.contact = [answer, id, alive] {
        const auto self = alive.lock();
        if (self) {
            (*self)->scene_.open(*id);
        }
        // The tool lifts the icon inside its work, so it joins the scene before the next frame.
        answer->struck(true);
        if (self) {
            (*self)->context_.releasePress(*id);
        }
    };
    pending.finished = [answer, alive](StrikeOutcome outcome) {
        switch (outcome) {
        case StrikeOutcome::hit:
            answer->struck(true);
            break;
        case StrikeOutcome::cancelled:
            answer->cancel();
            break;
        case StrikeOutcome::unsupported:
        case StrikeOutcome::timedOut:
            if (const auto self = alive.lock(); self && !answer->given) {
                (*self)->pushAside();
            }
            answer->struck(false);
            break;
        }
    };
    *id = context_.submit(std::move(pending));
    return *id;
}

FileFlights& FileChoreography::fileFlights()
{
    if (!flights_) {
        flights_ = std::make_unique<FileFlights>(context_.flightProviders());
    }
    return *flights_;
}

std::optional<int> FileChoreography::liftIcon(const QString& file, const QImage& picture, QRectF at)
{
    const std::optional<int> flight = fileFlights().lift(file, picture, at);
    if (flight) {
        scene_.noteLift(*flight, context_.now());
    }
    return flight;
}

AnimationName FileChoreography::pushDirection(double feetX, std::optional<Rect> mainScreen)
{
    const double middle = mainScreen ? mainScreen->midX() : 0;
    return feetX < middle ? AnimationName::pushRight : AnimationName::pushLeft;
}

void FileChoreography::pushAside()
{
    if (!context_.mayPushAside()) {
        return;
    }
    const AnimationName push = pushDirection(context_.snapshot->feet.x, context_.mainScreen());
    if (cat_.library() && cat_.library()->hasClipOfItsOwn(rawValue(push))) {
        context_.show(push, context_.now() + pushShown);
    }
}

void FileChoreography::endSceneIfOver(bool catHidden)
{
    if (!scene_.scene()) {
        return;
    }
    const FileFlights* flights = flights_.get();
    scene_.endIfOver({context_.now(), catHidden, isPhysical(context_.snapshot->phase),
        [flights](int id) { return flights && flights->has(id) && !flights->launched(id); }});
}

} // namespace nemi
