#pragma once

#include "core/cats/CatAbilities.h"
#include "core/cats/CatSource.h"

#include <QString>
#include <QStringList>

namespace nemi {

// The words the Cats tab shows for a cat: its abilities as short phrases and
// a one-line tagline of where it came from and what it can do for the person;
// and why a made cat whose clips do not play was turned away.
struct CatCopy {
    CatCopy() = delete;

    // "sits" first, then the lying poses, the gestures, the high five,
    // standing and tapping, each when the cat can.
    static QStringList abilities(const CatAbilities& abilities);
    // "Comes with Nemi" or "Made by you", then what the cat can do on the
    // desktop: tap, else stand, else neither.
    static QString tagline(CatSource source, const CatAbilities& abilities);

    // A downloaded cat whose clips do not play was not installed.
    static QString notAdded(const QString& name);
    // A downloaded cat that lists two files that would be saved as one was
    // not installed.
    static QString filesOverlap(const QString& name);
    // An installed cat whose clips no longer play was not put on the desktop.
    static QString notAdopted(const QString& name);
    // The same two while no movie reader answers: nothing is known of the
    // cat's clips, so the person may try again.
    static QString notAddedNow(const QString& name);
    static QString notAdoptedNow(const QString& name);
};

} // namespace nemi
