#pragma once

#include "platform/Trash.h"

#include <QStringList>

#include <sys/types.h>

#include <functional>

namespace nemi {

// The Trash as the freedesktop.org Trash specification keeps it, which every
// Linux file manager reads: an item on the home folder's volume goes to
// Trash/files in the data home, one on another volume to .Trash-UID at the
// top of that volume (made for the owner alone), so nothing is copied across
// volumes. Its name is reserved in info/ as NAME.trashinfo, made only when
// no such file exists, before the item is renamed into files/; a second item
// of the same name is kept as NAME.2 and so on.
class FreedesktopTrash final : public Trash {
public:
    // Deletes one trashed item; true when nothing of it stayed.
    using Remover = std::function<bool(const QString&)>;
    // The folders where volumes are mounted.
    using MountPoints = std::function<QStringList()>;

    // `roots` bound the volumes whose Trash folders are emptied: those
    // mounted at or below one of them (the home folder, the volume roots).
    FreedesktopTrash(QString dataHome, QStringList roots, Remover remover = {}, MountPoints mountPoints = {});

    Result<QString> trashItem(const QString& path) override;
    std::expected<Listing, ListingError> entries() const override;
    bool removeEntry(const QString& entry) override;

    // The mount points the system lists now.
    static QStringList systemMountPoints();

    // The Trash folder of the home folder's volume, in the data home.
    const QString& homeFolder() const { return m_homeTrash; }

private:
    QString m_homeTrash;
    QStringList m_roots;
    Remover m_remover;
    MountPoints m_mountPoints;

    // Where an item goes: its volume's Trash folder (made when missing) and
    // the item's path as that folder's info files write it.
    struct Place {
        QString folder;
        QString pathInInfo;
    };
    Result<Place> placeFor(const QString& path) const;
    QStringList trashFolders() const;
};

} // namespace nemi
