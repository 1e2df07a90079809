#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace nemi {

// The Create tab's draft of a new cat, kept while the app runs; signing
// out forgets it.
struct CreateDraft {
    QString name;
    QString description;
    std::optional<QByteArray> photoData;

    bool operator==(const CreateDraft&) const = default;
};

} // namespace nemi
