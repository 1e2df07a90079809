#pragma once

#include "cats/ClipsRead.h"
#include "core/Result.h"
#include "core/protocol/RemoteCat.h"

#include <QString>
#include <QUrl>

#include <functional>

class QObject;

namespace nemi {

// Fetches made cats from the service into the made cats folder. The
// downloader owns its network access; the store only starts downloads and
// asks whether a cat's folder is complete, and whether its clips still pass
// the check every download passed before it took the cat's folder.
class CatDownloader {
public:
    // The fraction of files done, 0 to 1; may be called from any thread.
    using Progress = std::function<void(double fraction)>;
    // The cat's folder (root plus its id), or the first failure; called on
    // the thread that started the download.
    using Completion = std::function<void(Result<QUrl> folder)>;

    virtual ~CatDownloader() = default;

    // Downloads every file of the cat into root plus its id. A second call
    // for the same folder while one runs joins the running download; a
    // folder that is already complete is left as it is.
    virtual void download(const RemoteCat& cat, const QUrl& root, Progress progress, Completion completion) = 0;

    // Whether root plus id holds "cat.json" and every file its ".files" list names.
    virtual bool isDownloaded(const QString& id, const QUrl& root) const = 0;

    // Nothing when the clips pass, else which one failed and why, or that
    // no movie reader answers now.
    using ClipsChecked = std::function<void(ClipsRead read)>;
    // The check a download's files pass before they take the cat's folder,
    // run again on root plus id. `done` runs unless `context` has gone first,
    // on the thread that asked, perhaps before this returns.
    virtual void checkClips(const QString& id, const QUrl& root, const QObject* context, ClipsChecked done) = 0;

    // The failure of a cat whose id is not one safe folder name.
    static QString refusedIdMessage() { return QStringLiteral("This cat can't be installed."); }
};

} // namespace nemi
