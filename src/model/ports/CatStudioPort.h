#pragma once

#include "cats/CatProfile.h"
#include "core/protocol/Catalog.h"

#include <QObject>
#include <QString>

#include <optional>

namespace nemi {

// The cat studio as the model and start-up use it: the catalog of the
// service's cat making, and the jobs and finished cats it fetches. Main
// thread only.
class CatStudioPort : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // None until the catalog has loaded.
    virtual std::optional<Catalog> catalog() const = 0;
    // The installed cat the current job made; none until one is.
    virtual std::optional<CatProfile> finished() const = 0;

    // Loads the catalog and the user's cat jobs and fetches finished cats that
    // are not on this computer yet; returns at once.
    virtual void sync() = 0;
    // Fetches the job again when it is the current one.
    virtual void jobChanged(const QString& jobID) = 0;
    // Installs the finished cat on this computer.
    virtual void catReady(const QString& catID) = 0;
    // Forgets the finished cat and the current job (deleted on the service
    // while it is still worked on), so the Create tab starts afresh.
    virtual void reset() = 0;

Q_SIGNALS:
    void catalogChanged();
    void finishedChanged();
};

} // namespace nemi
