#pragma once

#include "platform/FilePicker.h"

namespace nemi {

// The toolkit's open dialog, window-modal over the given window and
// deleted once answered.
class DialogFilePicker final : public FilePicker {
public:
    void pickPicture(QWidget& over, Picked picked) override;
};

} // namespace nemi
