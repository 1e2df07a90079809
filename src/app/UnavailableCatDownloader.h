#pragma once

#include "cats/CatDownloader.h"

namespace nemi {

// Stands in for the service's cat downloads until the program talks to the
// service: every download fails with a plain sentence.
class UnavailableCatDownloader final : public CatDownloader {
public:
    void download(const RemoteCat&, const QUrl&, Progress, Completion completion) override
    {
        completion(failure(QStringLiteral("Nemi can't download cats yet.")));
    }

    bool isDownloaded(const QString&, const QUrl&) const override { return false; }
};

} // namespace nemi
