#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace nemi {

// The system's open dialog for one picture file. It runs modal to the
// window it is given and returns at once; the answer comes later on the GUI
// thread: the chosen file's path, or none when the person cancels.
class FilePicker {
public:
    using Picked = std::function<void(std::optional<QString> path)>;

    virtual ~FilePicker() = default;

    // The picture types the system can decode are the only ones offered.
    virtual void pickPicture(QWidget& over, Picked picked) = 0;
};

} // namespace nemi
