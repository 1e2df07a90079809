#pragma once

#include <QString>

namespace nemi {

// Why a picture of the screen could not be taken. It says only what went
// wrong with the picture: the caller words the reply, since input it sent
// before may already have done its work.
struct CaptureFailure {
    enum class Kind {
        failed, // any other failure, told by the text
        permission, // the screen may not be read (no X display)
        noDisplay, // the display asked for is not connected
        timedOut, // the X server did not answer in time (a grab holds it)
    };

    Kind kind = Kind::failed;
    QString text; // a short English text, for failed

    static CaptureFailure failedWith(QString text) { return {Kind::failed, std::move(text)}; }
    static CaptureFailure of(Kind kind) { return {kind, {}}; }

    bool operator==(const CaptureFailure&) const = default;
};

} // namespace nemi
