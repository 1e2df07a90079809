#include "platform/linux/AtspiAccessibility.h"

#include "core/Result.h"
#include "platform/PlatformLog.h"
#include "platform/linux/LoadedLibrary.h"

#include <QDir>
#include <QFile>

#include <optional>
#include <utility>

namespace nemi {

using axreader::ElementID;
using axreader::Op;
using axreader::Reply;
using axreader::Request;

struct AtspiAccessibility::Releases {
    std::mutex lock;
    std::uint64_t generation = 0;
    std::vector<ElementID> ids;

    void add(std::uint64_t of, ElementID id)
    {
        const std::lock_guard held(lock);
        // An earlier reader took its elements with it.
        if (of == generation) {
            ids.push_back(id);
        }
    }
    std::vector<ElementID> take()
    {
        const std::lock_guard held(lock);
        return std::exchange(ids, {});
    }
    void restart(std::uint64_t now)
    {
        const std::lock_guard held(lock);
        generation = now;
        ids.clear();
    }
};

namespace {

using AtspiClock = std::chrono::steady_clock;

// An element the reader holds; let go of at the next question, since the
// reader may be busy with another thread's question when it goes.
class ReaderElement final : public AccessibleElement {
public:
    ReaderElement(ElementID id, std::uint64_t generation, std::shared_ptr<AtspiAccessibility::Releases> releases)
        : id_(id)
        , generation_(generation)
        , releases_(std::move(releases))
    {
    }
    ~ReaderElement() override { releases_->add(generation_, id_); }

    ElementID id() const { return id_; }
    std::uint64_t generation() const { return generation_; }

private:
    ElementID id_;
    std::uint64_t generation_;
    std::shared_ptr<AtspiAccessibility::Releases> releases_;
};

} // namespace

AtspiAccessibility::StartReader AtspiAccessibility::spawning(QString program)
{
    return [program = std::move(program)]() -> std::unique_ptr<Reader> { return HelperProcess::start(program); };
}

QString AtspiAccessibility::readerBesideProgram()
{
    return QDir(LoadedLibrary::programFolder()).filePath(QStringLiteral("nemi-ax-reader"));
}

AtspiAccessibility::AtspiAccessibility(std::shared_ptr<DesktopInspection> desktop, std::function<bool()> isEnabled,
    StartReader start, std::chrono::milliseconds deadline)
    : desktop_(std::move(desktop))
    , isEnabled_(std::move(isEnabled))
    , start_(std::move(start))
    , deadline_(deadline)
    , releases_(std::make_shared<Releases>())
{
}

AtspiAccessibility::~AtspiAccessibility() = default;

void AtspiAccessibility::endReader()
{
    reader_->kill();
    reader_.reset();
}

AXAnswer<Reply> AtspiAccessibility::ask(Request request)
{
    if (reader_ && SocketFrames::closedByPeer(reader_->socket())) {
        endReader();
    }
    if (!reader_) {
        reader_ = start_();
        if (!reader_) {
            if (!std::exchange(warned_, true)) {
                qCWarning(platformLog, "The accessibility reader cannot be started.");
            }
            return std::unexpected(AXFailure::apiDisabled);
        }
        releases_->restart(++generation_);
    }
    request.released = releases_->take();
    std::optional<QByteArray> answer;
    if (axreader::sendFrame(reader_->socket(), axreader::encode(request))) {
        answer = axreader::receiveFrame(reader_->socket(), AtspiClock::now() + deadline_);
    }
    std::optional<Reply> reply = answer ? axreader::decodeReply(*answer) : std::nullopt;
    if (!reply) {
        // Stuck in an app's answer, dead, or broken: the next question
        // starts another.
        endReader();
        return std::unexpected(AXFailure::cannotComplete);
    }
    if (reply->failure) {
        return std::unexpected(*reply->failure);
    }
    return std::move(*reply);
}

AXAnswer<Reply> AtspiAccessibility::askAbout(const AXElement& element, Request request)
{
    const auto* held = dynamic_cast<const ReaderElement*>(element.get());
    if (!held || !reader_ || held->generation() != generation_) {
        return std::unexpected(AXFailure::absent);
    }
    request.element = held->id();
    return ask(std::move(request));
}

AXAnswer<AXElement> AtspiAccessibility::element(const AXAnswer<Reply>& reply)
{
    NEMI_TRY(reply);
    if (reply->elements.size() != 1) {
        return std::unexpected(AXFailure::absent);
    }
    return std::make_shared<const ReaderElement>(reply->elements.front(), generation_, releases_);
}

AXAnswer<AXElement> AtspiAccessibility::elementAt(GlobalPoint point)
{
    if (!isEnabled_()) {
        return std::unexpected(AXFailure::apiDisabled);
    }
    // This program's own windows are passed by: the cat's overlay lies over
    // other apps and lets their clicks through, and what is read here is
    // always another app (asking this program's own bridge would only find
    // the overlay, and wait on the GUI thread).
    const std::int32_t own = desktop_->ownPID();
    std::optional<std::int32_t> owner;
    for (const WindowDescription& window : desktop_->windows()) {
        if (window.bounds && holds(*window.bounds, point) && window.pid != own) {
            owner = window.pid;
            break;
        }
    }
    if (!owner) {
        return std::unexpected(AXFailure::absent);
    }
    Request request;
    request.op = Op::elementAt;
    request.pid = *owner;
    request.point = point;
    const std::lock_guard lock(lock_);
    return element(ask(std::move(request)));
}

AXAnswer<AXElement> AtspiAccessibility::focusedElement()
{
    if (!isEnabled_()) {
        return std::unexpected(AXFailure::apiDisabled);
    }
    const auto front = desktop_->frontmostPID();
    if (!front) {
        return std::unexpected(AXFailure::absent);
    }
    Request request;
    request.op = Op::focusedElement;
    request.pid = *front;
    const std::lock_guard lock(lock_);
    return element(ask(std::move(request)));
}

AXAnswer<AXElement> AtspiAccessibility::application(std::int32_t pid)
{
    if (!isEnabled_()) {
        return std::unexpected(AXFailure::apiDisabled);
    }
    Request request;
    request.op = Op::application;
    request.pid = pid;
    const std::lock_guard lock(lock_);
    return element(ask(std::move(request)));
}

AXAnswer<QString> AtspiAccessibility::text(const AXElement& element, AXText attribute)
{
    Request request;
    request.op = Op::text;
    request.attribute = static_cast<std::uint8_t>(attribute);
    const std::lock_guard lock(lock_);
    const AXAnswer<Reply> reply = askAbout(element, std::move(request));
    NEMI_TRY(reply);
    if (reply->text.isEmpty()) {
        return std::unexpected(AXFailure::absent);
    }
    return reply->text;
}

AXAnswer<AXElement> AtspiAccessibility::related(const AXElement& of, AXRelation relation)
{
    Request request;
    request.op = Op::related;
    request.attribute = static_cast<std::uint8_t>(relation);
    const std::lock_guard lock(lock_);
    return element(askAbout(of, std::move(request)));
}

AXAnswer<std::vector<AXElement>> AtspiAccessibility::relatedAll(const AXElement& of, AXRelations relation)
{
    Request request;
    request.op = Op::relatedAll;
    request.attribute = static_cast<std::uint8_t>(relation);
    const std::lock_guard lock(lock_);
    const AXAnswer<Reply> reply = askAbout(of, std::move(request));
    NEMI_TRY(reply);
    if (reply->elements.empty()) {
        return std::unexpected(AXFailure::absent);
    }
    std::vector<AXElement> elements;
    for (const ElementID id : reply->elements) {
        elements.push_back(std::make_shared<const ReaderElement>(id, generation_, releases_));
    }
    return elements;
}

AXAnswer<std::int32_t> AtspiAccessibility::pid(const AXElement& element)
{
    Request request;
    request.op = Op::pid;
    const std::lock_guard lock(lock_);
    const AXAnswer<Reply> reply = askAbout(element, std::move(request));
    NEMI_TRY(reply);
    if (reply->number <= 0) {
        return std::unexpected(AXFailure::absent);
    }
    return reply->number;
}

AXAnswer<GlobalRect> AtspiAccessibility::frame(const AXElement& element)
{
    Request request;
    request.op = Op::frame;
    const std::lock_guard lock(lock_);
    const AXAnswer<Reply> reply = askAbout(element, std::move(request));
    NEMI_TRY(reply);
    return reply->rect;
}

AXAnswer<void> AtspiAccessibility::press(const AXElement& element)
{
    Request request;
    request.op = Op::press;
    const std::lock_guard lock(lock_);
    const AXAnswer<Reply> reply = askAbout(element, std::move(request));
    NEMI_TRY(reply);
    return {};
}

} // namespace nemi
