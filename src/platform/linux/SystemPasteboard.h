#pragma once

#include "platform/Pasteboarding.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>

class QMimeData;

namespace nemi {

// The clipboard (X's CLIPBOARD selection) through Qt, for computer use's
// pastes. Qt's clipboard belongs to the GUI thread: every read and write is
// run there and waited for at most guiWait seconds; work that has not begun
// by then never runs, so a write reported as failed changed nothing.
//
// The change count is this program's own, raised at every change Qt reports.
// Right after a write a clipboard manager may take the text over as its own:
// a change that leaves our last written text on the clipboard is no change.
// The text is written with marks that tell clipboard managers and password
// managers' neighbours to keep it out of their histories.
class SystemPasteboard final : public QObject, public Pasteboarding {
public:
    static constexpr double guiWait = 2.0;
    static inline const QString concealed = QStringLiteral("org.nspasteboard.ConcealedType");
    static inline const QString transient = QStringLiteral("org.nspasteboard.TransientType");
    // KDE's clipboard and the common password managers on Linux.
    static inline const QString passwordHint = QStringLiteral("x-kde-passwordManagerHint");
    // The types whose presence marks the clipboard's content as a secret;
    // a password hint of "secret" does too.
    static const QSet<QString>& concealedMarkers();

    // On the GUI thread, with the application's clipboard.
    SystemPasteboard();

    int changeCount() override;
    PasteboardSnapshot snapshot() override;
    std::optional<int> write(const QString& text) override;
    ClipboardFacts clipboardFacts() override;
    void restore(const PasteboardSnapshot& snapshot) override;

private:
    // The work's value from the GUI thread; none when it did not begin in time.
    template <typename T>
    std::optional<T> onGui(std::function<T()> work);
    // GUI thread: puts the data on the clipboard (none: clears it) as this
    // program's change.
    void put(QMimeData* data);
    void changed();

    std::atomic<int> changes_{0};
    // GUI thread only: whether put() is under way, and the text of the last
    // write while the clipboard still holds it.
    bool putting_ = false;
    std::optional<QString> written_;
};

} // namespace nemi
