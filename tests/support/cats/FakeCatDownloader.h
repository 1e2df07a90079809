#pragma once

#include "cats/CatDownloader.h"

#include <QString>
#include <QUrl>

#include <set>
#include <vector>

namespace nemi {

// Keeps each download waiting until the test finishes or fails it; a
// finished download writes the cat's folder with its "cat.json". The clips
// of every cat pass the check, but those of the ids in `unreadable`, and
// the answer comes at once, unless the test holds checks: then each waits
// in `heldChecks` until the test answers it.
class FakeCatDownloader final : public CatDownloader {
public:
    struct Call {
        RemoteCat cat;
        QUrl root;
        Progress progress;
        Completion completion;
    };

    void download(const RemoteCat& cat, const QUrl& root, Progress progress, Completion completion) override;
    bool isDownloaded(const QString& id, const QUrl& root) const override;
    void checkClips(const QString& id, const QUrl& root, const QObject* context, ClipsChecked done) override;

    // Writes root/<id>/cat.json with the given text (nothing when empty),
    // marks the cat complete and completes the call.
    void finish(std::size_t call, const QByteArray& catJson);
    void fail(std::size_t call, const QString& message);

    std::vector<Call> calls;
    // Ids whose folders count as complete.
    std::set<QString> complete;
    // Ids whose clips fail the check.
    std::set<QString> unreadable;
    bool holdsChecks = false;
    std::vector<ClipsChecked> heldChecks;
};

} // namespace nemi
