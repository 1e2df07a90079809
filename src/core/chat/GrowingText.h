#pragma once

#include <QString>
#include <QStringView>

namespace nemi {

// An answer that grows by pieces while the views hold copies of it. A
// QString shared with a reader copies itself whole on append, so a piece
// would cost the whole answer (megabytes, and fresh pages each time). Two
// buffers take turns instead: the one handed out last is the readers', the
// other one, which they let go of when they took the newer text, is caught
// up with the pieces it missed and grown in place. A reader that still
// holds the older one costs a whole copy, never a wrong text.
class GrowingText {
public:
    const QString& text() const { return shown_; }

    // The text is replaced whole.
    void assign(const QString& text);

    void append(QStringView piece);

private:
    QString shown_;
    // A beginning of shown_ (what was shown before it), or empty.
    QString spare_;
};

} // namespace nemi
