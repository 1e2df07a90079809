#include "cats/CatStudio.h"

#include "cats/CatStore.h"
#include "cats/ClipPackLoader.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <memory>

namespace nemi {

namespace {

constexpr double kPhotoQuality = 0.85;

bool isCreationSwitchedOff(const NemiAPI::Failure& failure)
{
    return failure.code == QLatin1String("cat_creation_disabled");
}

} // namespace

CatStudio::CatStudio(NemiAPI api, CatStore& store, const ClipPackLoader& clips, Timers& timers, QObject* parent)
    : QObject(parent)
    , api_(std::move(api))
    , store_(store)
    , clips_(clips)
    , timers_(timers)
{
}

CatStudio::~CatStudio()
{
    cancelPoll();
}

void CatStudio::clearError()
{
    setError(std::nullopt);
}

void CatStudio::sync()
{
    if (!catalog_) {
        reloadCatalog();
    }
    if (!api_.token() || syncing_) {
        return;
    }
    syncing_ = true;
    const Self self(this);
    api_.jobs([self](Result<std::vector<CatJob>, NemiAPI::Failure> jobs) {
        if (!self) {
            return;
        }
        // Whatever its stage: a cat finished while the app was closed is
        // installed now, but stays off the desktop, as nobody followed it.
        if (jobs && !jobs->empty()) {
            self->apply(jobs->front());
        }
        self->api_.cats([self](Result<std::vector<RemoteCat>, NemiAPI::Failure> cats) {
            if (!self) {
                return;
            }
            if (!cats) {
                self->syncing_ = false;
                return;
            }
            self->installMissing(std::move(*cats), 0, [self] {
                if (self) {
                    self->syncing_ = false;
                }
            });
        });
    });
}

void CatStudio::appear()
{
    watching_ = true;
    const Self self(this);
    reloadCatalog([self] {
        if (self) {
            self->refresh();
        }
    });
}

void CatStudio::disappear()
{
    watching_ = false;
    cancelPoll();
}

void CatStudio::refresh()
{
    if (!api_.token()) {
        return;
    }
    const Self self(this);
    const auto bringUpToDate = [self] {
        if (!self) {
            return;
        }
        if (self->job_) {
            self->api_.job(self->job_->id, [self](Result<CatJob, NemiAPI::Failure> job) {
                if (!self) {
                    return;
                }
                if (!job) {
                    self->show(job.error());
                    return;
                }
                self->apply(*job);
            });
            return;
        }
        self->api_.jobs([self](Result<std::vector<CatJob>, NemiAPI::Failure> jobs) {
            if (!self) {
                return;
            }
            if (!jobs) {
                self->show(jobs.error());
                return;
            }
            if (!jobs->empty() && CatJob::isActiveStage(jobs->front().stage)) {
                self->apply(jobs->front());
            }
        });
    };
    if (catalog_) {
        bringUpToDate();
    } else {
        reloadCatalog(bringUpToDate);
    }
}

void CatStudio::jobChanged(const QString& jobID)
{
    // Pushes about another job than the one followed are not this studio's
    // business; with none followed, the pushed job becomes the current one.
    if (job_ && job_->id != jobID) {
        return;
    }
    const Self self(this);
    api_.job(jobID, [self](Result<CatJob, NemiAPI::Failure> job) {
        if (self && job) {
            self->apply(*job);
        }
    });
}

void CatStudio::catReady(const QString& catID)
{
    install(catID);
}

void CatStudio::start(const QString& name, const QString& description, const std::optional<QByteArray>& photo)
{
    run(QStringLiteral("Sending your cat to the studio…"), [this, name, description, photo](Finish finish) {
        const Self self(this);
        api_.createJob(
            name, description, photo.has_value(), [self, photo, finish](Result<CreatedJob, NemiAPI::Failure> created) {
                if (!self) {
                    return;
                }
                if (!created) {
                    finish(created.error());
                    return;
                }
                self->sendPhoto(*created, photo, finish);
            });
    });
}

void CatStudio::sendPhoto(const CreatedJob& created, const std::optional<QByteArray>& photo, const Finish& finish)
{
    const QString id = created.job.id;
    if (!photo) {
        startCreated(id, finish);
        return;
    }
    // The person gave a photo: a job made without it is not the cat they
    // asked for.
    const auto slot = created.uploads.find(QStringLiteral("photo"));
    if (slot == created.uploads.end()) {
        undoCreated(id, NemiAPI::uploadFailure(), finish);
        return;
    }
    const Self self(this);
    api_.upload(*photo, slot->second.url, slot->second.contentType,
        [self, id, finish](Result<std::monostate, NemiAPI::Failure> uploaded) {
            if (!self) {
                return;
            }
            if (!uploaded) {
                self->undoCreated(id, uploaded.error(), finish);
                return;
            }
            self->startCreated(id, finish);
        });
}

void CatStudio::startCreated(const QString& id, const Finish& finish)
{
    const Self self(this);
    api_.startJob(id, [self, id, finish](Result<std::optional<CatJob>, NemiAPI::Failure> started) {
        if (!self) {
            return;
        }
        if (!started) {
            self->undoCreated(id, started.error(), finish);
            return;
        }
        self->apply(*started);
        finish(std::nullopt);
    });
}

void CatStudio::undoCreated(const QString& id, const NemiAPI::Failure& failure, const Finish& finish)
{
    // The person sees why the job could not go on, not whether the delete
    // went through.
    api_.deleteJob(id, [finish, failure](const auto&) { finish(failure); });
}

void CatStudio::redraw(const QString& pose)
{
    if (!job_) {
        return;
    }
    run(QStringLiteral("Redrawing ") + pose + QStringLiteral("…"), [this, id = job_->id, pose](Finish finish) {
        const Self self(this);
        api_.redrawStill(id, pose, [self, finish](const Result<std::optional<CatJob>, NemiAPI::Failure>& reply) {
            if (self) {
                self->applyReply(reply, finish);
            }
        });
    });
}

void CatStudio::shoot()
{
    if (!job_) {
        return;
    }
    run(QStringLiteral("Booking the shoot…"), [this, id = job_->id](Finish finish) {
        const Self self(this);
        api_.shootClips(id, [self, finish](const Result<std::optional<CatJob>, NemiAPI::Failure>& reply) {
            if (self) {
                self->applyReply(reply, finish);
            }
        });
    });
}

void CatStudio::retry(const QString& clip)
{
    if (!job_) {
        return;
    }
    run(std::nullopt, [this, id = job_->id, clip](Finish finish) {
        const Self self(this);
        api_.retryClip(id, clip, [self, finish](const Result<std::optional<CatJob>, NemiAPI::Failure>& reply) {
            if (self) {
                self->applyReply(reply, finish);
            }
        });
    });
}

void CatStudio::reset()
{
    setFinished(std::nullopt);
    followed_.reset();
    if (!job_) {
        return;
    }
    const CatJob old = *job_;
    setJob(std::nullopt);
    cancelPoll();
    // A finished or failed job stays on the service, in the person's history.
    if (CatJob::isActiveStage(old.stage)) {
        api_.deleteJob(old.id, [](const auto&) {});
    }
}

void CatStudio::signedOut()
{
    // Whatever the old account's requests still bring is dropped.
    ++account_;
    cancelPoll();
    syncing_ = false;
    followed_.reset();
    setJob(std::nullopt);
    setFinished(std::nullopt);
    setBusy(std::nullopt);
    setError(std::nullopt);
    setDownloading(std::nullopt);
    if (std::exchange(catalog_, std::nullopt)) {
        Q_EMIT catalogChanged();
    }
}

std::optional<QByteArray> CatStudio::photo(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The camera's orientation tag turns the picture upright.
    reader.setAutoTransform(true);
    // The size the file states, before its orientation is applied; the
    // longer side is the same either way.
    const QSize stated = reader.size();
    if (stated.isValid()) {
        // A few bytes may claim a picture that would take gigabytes: refused
        // before anything is decoded, whatever the process's decoding limit.
        if (static_cast<qint64>(stated.width()) * stated.height() > kPhotoPixels) {
            return std::nullopt;
        }
        const int longer = std::max(stated.width(), stated.height());
        if (longer > kPhotoSide) {
            // A JPEG is decoded at a fraction of its size and then scaled:
            // several times quicker than decoding it whole.
            const double scale = static_cast<double>(kPhotoSide) / longer;
            reader.setScaledSize({std::max(1, qRound(stated.width() * scale)), std::max(1, qRound(stated.height() * scale))});
        }
    }
    QImage image = reader.read();
    if (image.isNull()) {
        return std::nullopt;
    }
    // A picture whose size showed only once decoded.
    const int longer = std::max(image.width(), image.height());
    if (longer > kPhotoSide) {
        const double scale = static_cast<double>(kPhotoSide) / longer;
        image = image.scaled(std::max(1, qRound(image.width() * scale)), std::max(1, qRound(image.height() * scale)),
            Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return encode(image, "JPEG", kPhotoQuality);
}

std::optional<QByteArray> CatStudio::encode(const QImage& image, const char* format, std::optional<double> quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality) {
        writer.setQuality(qRound(*quality * 100));
    }
    if (!writer.write(image)) {
        return std::nullopt;
    }
    return bytes;
}

void CatStudio::run(std::optional<QString> busy, std::function<void(Finish)> work)
{
    setBusy(std::move(busy));
    setError(std::nullopt);
    const Self self(this);
    // Requests may overlap: the first to end clears the busy text.
    work([self](std::optional<NemiAPI::Failure> failure) {
        if (!self) {
            return;
        }
        if (failure) {
            self->show(*failure);
        }
        self->setBusy(std::nullopt);
    });
}

void CatStudio::show(const NemiAPI::Failure& failure)
{
    // The catalog carries the creation switch the service just cited.
    if (isCreationSwitchedOff(failure)) {
        reloadCatalog();
    }
    setError(failure.message);
}

void CatStudio::apply(const std::optional<CatJob>& reply)
{
    if (!reply) {
        return;
    }
    const CatJob job = *reply;
    setJob(job);
    if (CatJob::isActiveStage(job.stage)) {
        followed_ = job.id;
    }
    if (job.stage == QLatin1String("ready") && job.catId) {
        if (!finished_ || finished_->id != *job.catId) {
            install(*job.catId);
        }
    } else if (job.stage == QLatin1String("failed") && job.error) {
        setError(*job.error);
    }
    schedulePoll();
}

void CatStudio::applyReply(const Result<std::optional<CatJob>, NemiAPI::Failure>& reply, const Finish& finish)
{
    if (!reply) {
        finish(reply.error());
        return;
    }
    apply(*reply);
    finish(std::nullopt);
}

void CatStudio::schedulePoll()
{
    cancelPoll();
    if (!watching_ || !job_ || !CatJob::isActiveStage(job_->stage)) {
        return;
    }
    const Self self(this);
    poll_ = timers_.schedule(kPollInterval, [self] {
        if (self) {
            self->poll_.reset();
            self->refresh();
        }
    });
}

void CatStudio::cancelPoll()
{
    if (poll_) {
        timers_.cancel(*std::exchange(poll_, std::nullopt));
    }
}

void CatStudio::reloadCatalog(std::function<void()> then)
{
    const Self self(this);
    api_.catalog([self, then = std::move(then)](Result<Catalog, NemiAPI::Failure> catalog) {
        if (!self) {
            return;
        }
        if (catalog) {
            self->catalog_ = std::move(*catalog);
            Q_EMIT self->catalogChanged();
        }
        if (then) {
            then();
        }
    });
}

void CatStudio::install(const QString& catID)
{
    // Every poll and push of a finished job asks for its cat: one already on
    // its way down is not asked for again, or each would fetch the whole pack
    // anew and end in another reload of the desktop cat.
    if (!installing_.insert(catID).second) {
        return;
    }
    setDownloading(0.0);
    const Self self(this);
    api_.cat(catID, [self, catID](Result<RemoteCat, NemiAPI::Failure> remote) {
        if (!self) {
            return;
        }
        if (!remote) {
            self->installing_.erase(catID);
            self->installFailed(remote.error());
            return;
        }
        // Another cat than the one asked for would land in its own folder
        // and be taken for this one.
        if (remote->id != catID) {
            self->installing_.erase(catID);
            self->installFailed(NemiAPI::unexpectedReply(200));
            return;
        }
        const auto progress = [self](double fraction) {
            if (CatStudio* studio = self.get()) {
                QMetaObject::invokeMethod(studio, [self, fraction] {
                    if (self) {
                        self->setDownloading(fraction);
                    }
                });
            }
        };
        self->store_.install(*remote, progress, [self, catID](Result<std::optional<CatProfile>> installed) {
            if (!self) {
                return;
            }
            self->installing_.erase(catID);
            if (!installed) {
                self->installFailed(NemiAPI::Failure{installed.error().message, 0, std::nullopt});
                return;
            }
            if (self->job_ && self->job_->catId == catID) {
                self->setFinished(*installed);
                // Once: a person who puts another cat on the desktop after
                // this keeps it, whatever comes of this cat later.
                if (std::exchange(self->followed_, std::nullopt) == self->job_->id) {
                    self->adoptIfFirst(*installed);
                }
            }
            self->setDownloading(std::nullopt);
        });
    });
}

void CatStudio::installFailed(const NemiAPI::Failure& failure)
{
    setDownloading(std::nullopt);
    show(failure);
    Q_EMIT notInstalled(failure.message);
}

void CatStudio::installMissing(std::vector<RemoteCat> cats, std::size_t from, std::function<void()> then)
{
    std::size_t next = from;
    while (next < cats.size() && store_.isDownloaded(cats[next].id)) {
        ++next;
    }
    if (next >= cats.size()) {
        then();
        return;
    }
    const RemoteCat cat = cats[next];
    const Self self(this);
    store_.install(cat, {},
        // A failed cat is left for the next sync; none of them goes on the
        // desktop, as nobody followed its making.
        [self, cats = std::move(cats), next, then = std::move(then)](const Result<std::optional<CatProfile>>&) mutable {
            if (!self) {
                return;
            }
            self->installMissing(std::move(cats), next + 1, std::move(then));
        });
}

void CatStudio::adoptIfFirst(const std::optional<CatProfile>& profile)
{
    // A person who chose another cat keeps it; a cat that cannot walk or
    // strike would make a poor desktop cat.
    if (!profile || store_.activeID() != CatStore::kDefaultCatID) {
        return;
    }
    const auto library = clips_.open(store_.clipLayers(profile->id));
    if (!library || !library->hasGait() || !library->canStrike()) {
        return;
    }
    const Self self(this);
    store_.adopt(profile->id, this, {}, [self](const QString& sentence) {
        if (self) {
            self->setError(sentence);
        }
    });
}

void CatStudio::setJob(std::optional<CatJob> job)
{
    if (job_ != job) {
        job_ = std::move(job);
        Q_EMIT currentJobChanged();
    }
}

void CatStudio::setBusy(std::optional<QString> busy)
{
    if (busy_ != busy) {
        busy_ = std::move(busy);
        Q_EMIT busyChanged();
    }
}

void CatStudio::setError(std::optional<QString> error)
{
    if (error_ != error) {
        error_ = std::move(error);
        Q_EMIT errorChanged();
    }
}

void CatStudio::setFinished(std::optional<CatProfile> finished)
{
    if (finished_ != finished) {
        finished_ = std::move(finished);
        Q_EMIT finishedChanged();
    }
}

void CatStudio::setDownloading(std::optional<double> downloading)
{
    if (downloading_ != downloading) {
        downloading_ = downloading;
        Q_EMIT downloadingChanged();
    }
}

} // namespace nemi
