#pragma once

#include "cats/CatProfile.h"
#include "core/protocol/CatJob.h"
#include "core/protocol/Catalog.h"
#include "platform/Timers.h"
#include "service/NemiAPI.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>

class QImage;

namespace nemi {

class CatStore;
class ClipPackLoader;

// The client of the service's cat making. It loads the creation catalog,
// follows one creation job (the current one) by push, and by a poll every
// 4 s while the Create tab watches and the job is still worked on; sends the
// person's requests for it; installs the cat a finished job made. A job it
// followed while it was worked on puts its cat on the desktop, once, when
// the desktop still shows the built-in cat and the new cat's clips can walk
// and strike and still read (`CatStore::adopt`); no other cat is put there,
// so the person's own choice stands. A cat whose clips do not read is turned
// away with a sentence in `error`, whether at its download or its adoption.
// At launch and sign-in it also downloads every cat of the account that is
// not on this computer yet, one after another. Signing out forgets the
// account's job, finished cat and catalog, and drops the answers still due.
//
// It reports to the person through `busy` and `error`, each with a change
// signal like every other value; its background work (catalog loads, pushes,
// missing cats, deletes) drops its failures. Requests may overlap: each
// reply is applied as it comes, so the last to arrive sets the current job.
// GUI thread only: the service's replies come back on it, the poll runs on
// `Timers`.
class CatStudio final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kPollInterval{4};
    // The longer side of a photo sent to the service, at most.
    static constexpr int kPhotoSide = 1024;
    // The most pixels a photo may state: a 200-megapixel camera's.
    static constexpr qint64 kPhotoPixels = 200'000'000;

    // Everything given outlives the studio. Sends nothing until asked.
    CatStudio(NemiAPI api, CatStore& store, const ClipPackLoader& clips, Timers& timers, QObject* parent = nullptr);
    ~CatStudio() override;

    // The job the Create tab shows and the studio follows.
    const std::optional<CatJob>& job() const { return job_; }
    // Kept once loaded; it says whether making cats is open.
    const std::optional<Catalog>& catalog() const { return catalog_; }
    // What the person's running request is doing, as a sentence.
    const std::optional<QString>& busy() const { return busy_; }
    // The last failure to show, as a sentence.
    const std::optional<QString>& error() const { return error_; }
    void clearError();
    // The installed cat the current job made.
    const std::optional<CatProfile>& finished() const { return finished_; }
    // The share of the installing cat's files that are in, 0 to 1; none
    // while no cat installs.
    std::optional<double> downloading() const { return downloading_; }

    // Loads a missing catalog; signed in, also the job list (its first job
    // becomes current, whatever its stage) and then the missing cats. A sync
    // still running is not started again.
    void sync();
    // The person signed out: the studio starts again as it was made, and
    // what the old account's requests still bring is dropped.
    void signedOut();
    // The Create tab came on screen: reloads the catalog, then refreshes,
    // and polls while the job is worked on. `disappear` stops the poll.
    void appear();
    void disappear();
    // Signed in: fetches the current job again, or adopts the first job of
    // the list when it is still worked on. A failure is shown and ends the
    // poll until a job is applied again.
    void refresh();
    // The service says a job changed: fetched and applied when it is the
    // current job or there is none.
    void jobChanged(const QString& jobID);
    // Installs the cat.
    void catReady(const QString& catID);

    // Makes a job from a name, a description and a JPEG photo (uploaded to
    // the slot the service gives), then starts it. A failure after the job
    // was made deletes it and shows the failure.
    void start(const QString& name, const QString& description, const std::optional<QByteArray>& photo);
    // Requests for the current job; nothing without one.
    void redraw(const QString& pose);
    void shoot();
    void retry(const QString& clip);
    // Forgets the finished cat and the current job, which is deleted on the
    // service when it was still worked on.
    void reset();

    // The picture upright, its longer side at most 1024 pixels, as JPEG of
    // quality 0.85; none for bytes that are not a picture or state more than
    // kPhotoPixels.
    static std::optional<QByteArray> photo(const QByteArray& bytes);
    // The image in the format ("JPEG", "PNG"); quality from 0 to 1 when given.
    static std::optional<QByteArray> encode(const QImage& image, const char* format, std::optional<double> quality);

Q_SIGNALS:
    void currentJobChanged();
    void catalogChanged();
    void busyChanged();
    void errorChanged();
    void finishedChanged();
    void downloadingChanged();
    // A cat it was asked for (a finished job's, or a link's) could not be
    // installed: the sentence that `error` holds too, for the view the
    // person is on.
    void notInstalled(const QString& sentence);

private:
    // The studio as an answer finds it: null once the studio is gone, or
    // when the account that sent the request has signed out since.
    class Self {
    public:
        explicit Self(CatStudio* studio)
            : studio_(studio)
            , account_(studio->account_)
        {
        }
        CatStudio* get() const { return studio_ && studio_->account_ == account_ ? studio_.data() : nullptr; }
        explicit operator bool() const { return get() != nullptr; }
        CatStudio* operator->() const { return studio_.data(); }

    private:
        QPointer<CatStudio> studio_;
        std::uint64_t account_;
    };

    // Ends a request: with the failure to show, or none.
    using Finish = std::function<void(std::optional<NemiAPI::Failure>)>;

    void run(std::optional<QString> busy, std::function<void(Finish)> work);
    // The steps of `start` after the job was made; a failure deletes the job.
    void sendPhoto(const CreatedJob& created, const std::optional<QByteArray>& photo, const Finish& finish);
    void startCreated(const QString& id, const Finish& finish);
    void undoCreated(const QString& id, const NemiAPI::Failure& failure, const Finish& finish);
    void show(const NemiAPI::Failure& failure);
    void apply(const std::optional<CatJob>& job);
    void applyReply(const Result<std::optional<CatJob>, NemiAPI::Failure>& reply, const Finish& finish);
    void schedulePoll();
    void cancelPoll();
    void reloadCatalog(std::function<void()> then = {});
    void install(const QString& catID);
    void installFailed(const NemiAPI::Failure& failure);
    // The cats from `from` on that are not complete here, one after another.
    void installMissing(std::vector<RemoteCat> cats, std::size_t from, std::function<void()> then);
    void adoptIfFirst(const std::optional<CatProfile>& profile);

    void setJob(std::optional<CatJob> job);
    void setBusy(std::optional<QString> busy);
    void setError(std::optional<QString> error);
    void setFinished(std::optional<CatProfile> finished);
    void setDownloading(std::optional<double> downloading);

    NemiAPI api_;
    CatStore& store_;
    const ClipPackLoader& clips_;
    Timers& timers_;
    std::optional<CatJob> job_;
    std::optional<Catalog> catalog_;
    std::optional<QString> busy_;
    std::optional<QString> error_;
    std::optional<CatProfile> finished_;
    std::optional<double> downloading_;
    std::optional<Timers::Token> poll_;
    // The current job, from when it was seen worked on until its cat is
    // installed: that cat is the one the person was waiting for.
    std::optional<QString> followed_;
    // The cats whose files are on their way down.
    std::set<QString> installing_;
    // Counts the sign-outs.
    std::uint64_t account_ = 0;
    bool watching_ = false;
    bool syncing_ = false;
};

} // namespace nemi
