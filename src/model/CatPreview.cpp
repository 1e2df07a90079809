#include "model/CatPreview.h"

namespace nemi {

void CatPreview::setID(const QString& id)
{
    if (id != id_) {
        id_ = id;
        Q_EMIT changed();
    }
}

} // namespace nemi
