#include "ui/cats/CatLooks.h"

#include "cats/CatPictures.h"
#include "cats/CatStore.h"
#include "cats/ClipPackLoader.h"

namespace nemi {

CatLooks CatLooks::over(const CatStore& store, const ClipPackLoader& clips, CatPictures& pictures)
{
    return {
        .thumbnail = [&pictures](const QString& id) { return pictures.thumbnail(id); },
        .abilities =
            [&store, &clips](const QString& id) {
                const std::vector<QUrl> layers = store.clipLayers(id);
                if (layers.empty()) {
                    return CatAbilities();
                }
                // What the clips allow, not how long they play: no reader is asked.
                const Result<ClipLibrary> library = clips.openWithoutLengths(layers);
                return library ? CatAbilities(&*library) : CatAbilities();
            },
        .watchPictures =
            [&pictures](QObject* context, std::function<void(const QString& id)> arrived) {
                QObject::connect(&pictures, &CatPictures::pictureArrived, context, std::move(arrived));
            },
    };
}

} // namespace nemi
