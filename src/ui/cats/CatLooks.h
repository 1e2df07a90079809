#pragma once

#include "core/cats/CatAbilities.h"

#include <QImage>
#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace nemi {

class CatPictures;
class CatStore;
class ClipPackLoader;

// What the Cats tab shows of each cat beyond its profile, looked up by id on
// the main thread when a card or the preview first shows the cat: its card
// picture, and what its clips let it do (the empty value without clips).
// Neither waits for a movie reader: a picture that must be read from a movie
// is nothing at first, and told of once it arrives.
struct CatLooks {
    std::function<std::optional<QImage>(const QString& id)> thumbnail;
    std::function<CatAbilities(const QString& id)> abilities;
    // Tells `arrived`, while `context` lives, of each cat whose picture came
    // after it was looked up; unset when pictures never come later.
    std::function<void(QObject* context, std::function<void(const QString& id)> arrived)> watchPictures;

    // The store's pictures and each cat's clip library read afresh from its
    // layers; all of them outlive the looks.
    static CatLooks over(const CatStore& store, const ClipPackLoader& clips, CatPictures& pictures);
};

} // namespace nemi
