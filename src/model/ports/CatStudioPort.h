#pragma once

#include "cats/CatProfile.h"
#include "core/protocol/CatJob.h"
#include "core/protocol/Catalog.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <optional>

namespace nemi {

// The cat studio as the model, start-up and the Create tab use it: the
// catalog of the service's cat making, the job it follows, the person's
// requests for that job and the finished cats it fetches. Main thread only.
class CatStudioPort : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // None until the catalog has loaded.
    virtual std::optional<Catalog> catalog() const = 0;
    // The installed cat the current job made; none until one is.
    virtual std::optional<CatProfile> finished() const = 0;
    // The job the Create tab shows; every answer about it replaces it.
    virtual std::optional<CatJob> job() const = 0;
    // The running request's sentence; none when idle or when it has none.
    virtual std::optional<QString> busy() const = 0;
    // The last failure to show, as a sentence.
    virtual std::optional<QString> error() const = 0;
    virtual void clearError() = 0;
    // The share of the finished cat's files that are in, 0 to 1, while it
    // installs; none otherwise.
    virtual std::optional<double> downloading() const = 0;

    // The Create tab came on screen: reloads the catalog, refreshes the job
    // and polls it while it is worked on. `disappear` stops the poll.
    virtual void appear() = 0;
    virtual void disappear() = 0;
    // Fetches the current job again (or the list's first job when none).
    virtual void refresh() = 0;

    // Loads the catalog and the user's cat jobs and fetches finished cats that
    // are not on this computer yet; returns at once.
    virtual void sync() = 0;
    // The person signed out: the account's job, finished cat and catalog are
    // forgotten, and answers still due to its requests are dropped.
    virtual void signedOut() = 0;
    // Fetches the job again when it is the current one.
    virtual void jobChanged(const QString& jobID) = 0;
    // Installs the finished cat on this computer.
    virtual void catReady(const QString& catID) = 0;
    // Makes a job from a name, a description and a JPEG photo, then starts
    // it; returns at once.
    virtual void start(const QString& name, const QString& description, const std::optional<QByteArray>& photo) = 0;
    // Requests for the current job; each does nothing without one.
    virtual void redraw(const QString& pose) = 0;
    virtual void shoot() = 0;
    virtual void retry(const QString& clip) = 0;
    // Forgets the finished cat and the current job (deleted on the service
    // while it is still worked on), so the Create tab starts afresh.
    virtual void reset() = 0;

Q_SIGNALS:
    void catalogChanged();
    void finishedChanged();
    void currentJobChanged();
    void busyChanged();
    void errorChanged();
    void downloadingChanged();
    // A cat it was asked to install (a finished job's, or a link's) was not:
    // the sentence that error() holds too.
    void notInstalled(const QString& sentence);
};

} // namespace nemi
