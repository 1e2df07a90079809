#pragma once

#include "core/Result.h"
#include "core/design/ColorScheme.h"

#include <QImage>
#include <QStringList>

namespace nemi {

class DesignContext;

namespace gallery {

// The Chats tab's pane over stand-in chats, drawn offscreen in each of its
// looks: the welcome with the cat's picture on its stage, a transcript with
// markdown, tool chips and a code well, a streaming answer, the full-size
// load error and the signed-out card. The cat's picture is decoded through
// the decoder module at that path.
QImage chatsSheet(const DesignContext& design, ColorScheme scheme, const QString& decoderModule);

// Writes the sheet in both schemes into the folder; the names written.
Result<QStringList> writeChatsSheets(const DesignContext& design, const QString& folder, const QString& decoderModule);

} // namespace gallery

} // namespace nemi
