#pragma once

#include "core/Result.h"

#include <QString>
#include <QStringList>

#include <expected>

namespace nemi {

// The user's Trash: items are moved in and can be emptied for good.
class Trash {
public:
    virtual ~Trash() = default;

    enum class ListingFailure {
        unavailable, // there is no usable Trash folder
        unreadable, // a Trash folder could not be read
    };
    struct Listing {
        QStringList entries; // every trashed item, wherever it is kept
    };
    struct ListingError {
        ListingFailure failure;
        QString description; // a sentence, for unreadable
    };

    // Moves the item at the path, never through a link in its last
    // component, into the Trash of its own volume; gives where it went, or a
    // sentence saying why it stayed.
    virtual Result<QString> trashItem(const QString& path) = 0;
    // The trashed items.
    virtual std::expected<Listing, ListingError> entries() const = 0;
    // Deletes one trashed item and what the Trash keeps about it; false when
    // the item stayed.
    virtual bool removeEntry(const QString& entry) = 0;
};

} // namespace nemi
