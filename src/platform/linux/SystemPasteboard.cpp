#include "platform/linux/SystemPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace nemi {

namespace {

// One piece of work handed to the GUI thread: it runs only if it begins
// before its caller gives up.
template <typename T>
struct GuiWork {
    std::mutex mutex;
    std::condition_variable moved;
    bool begun = false;
    bool abandoned = false;
    std::optional<T> value;
};

QClipboard* clipboard()
{
    return QGuiApplication::clipboard();
}

} // namespace

const QSet<QString>& SystemPasteboard::concealedMarkers()
{
    static const QSet<QString> markers = {concealed, QStringLiteral("com.agilebits.onepassword")};
    return markers;
}

SystemPasteboard::SystemPasteboard()
{
    QObject::connect(clipboard(), &QClipboard::changed, this, [this](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard) {
            changed();
        }
    });
}

template <typename T>
std::optional<T> SystemPasteboard::onGui(std::function<T()> work)
{
    if (QThread::currentThread() == thread()) {
        return work();
    }
    const auto shared = std::make_shared<GuiWork<T>>();
    QMetaObject::invokeMethod(
        this,
        [shared, work = std::move(work)] {
            {
                const std::lock_guard lock(shared->mutex);
                if (shared->abandoned) {
                    return;
                }
                shared->begun = true;
            }
            shared->moved.notify_all();
            T value = work();
            {
                const std::lock_guard lock(shared->mutex);
                shared->value = std::move(value);
            }
            shared->moved.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(shared->mutex);
    if (!shared->moved.wait_for(lock, std::chrono::duration<double>(guiWait), [&] { return shared->begun; })) {
        shared->abandoned = true;
        return std::nullopt;
    }
    // Begun work is waited for to its end: what it changes is reported.
    shared->moved.wait(lock, [&] { return shared->value.has_value(); });
    return std::move(shared->value);
}

void SystemPasteboard::put(QMimeData* data)
{
    const int before = changes_;
    putting_ = true;
    if (data) {
        clipboard()->setMimeData(data, QClipboard::Clipboard);
    } else {
        clipboard()->clear(QClipboard::Clipboard);
    }
    putting_ = false;
    // Counted once whether or not Qt reported it at once.
    if (changes_ == before) {
        ++changes_;
    }
}

void SystemPasteboard::changed()
{
    if (putting_) {
        ++changes_;
        return;
    }
    // Another owner with the text we wrote is a clipboard manager keeping it.
    if (written_ && clipboard()->text(QClipboard::Clipboard) == *written_) {
        return;
    }
    written_.reset();
    ++changes_;
}

int SystemPasteboard::changeCount()
{
    return changes_;
}

PasteboardSnapshot SystemPasteboard::snapshot()
{
    return onGui<PasteboardSnapshot>([] {
        const QMimeData* data = clipboard()->mimeData(QClipboard::Clipboard);
        PasteboardSnapshot::Item item;
        for (const QString& format : data ? data->formats() : QStringList()) {
            const QByteArray bytes = data->data(format);
            if (!bytes.isEmpty()) {
                item.entries.emplace_back(format, bytes);
            }
        }
        PasteboardSnapshot snapshot;
        if (!item.entries.empty()) {
            snapshot.items.push_back(std::move(item));
        }
        return snapshot;
    }).value_or(PasteboardSnapshot{});
}

std::optional<int> SystemPasteboard::write(const QString& text)
{
    return onGui<int>([this, text] {
        auto* data = new QMimeData;
        data->setText(text);
        data->setData(concealed, QByteArray());
        data->setData(transient, QByteArray());
        data->setData(passwordHint, QByteArrayLiteral("secret"));
        put(data);
        written_ = text;
        return changes_.load();
    });
}

ClipboardFacts SystemPasteboard::clipboardFacts()
{
    return onGui<ClipboardFacts>([] {
        const QMimeData* data = clipboard()->mimeData(QClipboard::Clipboard);
        if (!data) {
            return ClipboardFacts::of(std::nullopt, false);
        }
        const QStringList formats = data->formats();
        bool isConcealed = formats.contains(passwordHint) && data->data(passwordHint) == "secret";
        for (const QString& format : formats) {
            isConcealed = isConcealed || concealedMarkers().contains(format);
        }
        return ClipboardFacts::of(data->hasText() ? std::optional(data->text()) : std::nullopt, isConcealed);
    }).value_or(ClipboardFacts::of(std::nullopt, false));
}

void SystemPasteboard::restore(const PasteboardSnapshot& snapshot)
{
    onGui<bool>([this, snapshot] {
        QMimeData* data = nullptr;
        for (const PasteboardSnapshot::Item& item : snapshot.items) {
            // The clipboard holds one item; a snapshot holds at most one.
            data = data ? data : new QMimeData;
            for (const auto& [type, bytes] : item.entries) {
                data->setData(type, bytes);
            }
        }
        put(data);
        written_.reset();
        return true;
    });
}

} // namespace nemi
