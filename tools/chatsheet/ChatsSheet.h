#pragma once

#include "core/Result.h"
#include "core/design/ColorScheme.h"

#include <QImage>
#include <QStringList>

namespace nemi {

class DesignContext;

namespace gallery {

// Where the built-in cats and the decoder module of the build are.
struct Folders {
    QString pets;
    QString decoderModule;
};

// The Chats tab's pane over stand-in chats, drawn offscreen in each of its
// looks: the welcome with the cat on its stage, a transcript with markdown,
// tool chips and a code well, a streaming answer, the full-size load error
// and the signed-out card. The built-in cat stands live on the welcome's
// stage.
QImage chatsSheet(const DesignContext& design, ColorScheme scheme, const Folders& folders);

// Writes the sheet in both schemes into the folder; the names written.
Result<QStringList> writeChatsSheets(const DesignContext& design, const QString& folder, const Folders& folders);

} // namespace gallery

} // namespace nemi
