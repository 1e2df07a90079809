#pragma once

#include <QByteArray>
#include <QByteArrayList>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

struct xcb_connection_t;

namespace nemi::test {

// Another app's use of the clipboard on the private X server, on a connection
// and a thread of its own: it copies a text, and pastes what the clipboard
// holds. A paste waits for the owner, so while this program owns the
// clipboard it is asked off the GUI thread, which must answer meanwhile.
class ClipboardClient {
public:
    // Fails the test when the server cannot be reached.
    explicit ClipboardClient(const QByteArray& displayName);
    ClipboardClient(const ClipboardClient&) = delete;
    ClipboardClient& operator=(const ClipboardClient&) = delete;
    ~ClipboardClient();

    // Takes the clipboard with the text (as UTF8_STRING), until another app
    // takes it.
    void copy(const QByteArray& text);
    // The clipboard's text, none when the owner gave none within the time.
    std::optional<QByteArray> paste(int timeoutMs = 5000);
    // The names of the types the owner offers.
    std::optional<QByteArrayList> targets(int timeoutMs = 5000);

private:
    std::optional<QByteArray> convert(std::uint32_t target, int timeoutMs);
    void serve();
    void answer(const void* request);

    xcb_connection_t* connection_ = nullptr;
    std::uint32_t window_ = 0;
    std::uint32_t clipboard_ = 0;
    std::uint32_t utf8_ = 0;
    std::uint32_t targets_ = 0;
    std::uint32_t property_ = 0;
    std::atomic<bool> stopping_{false};
    std::mutex lock_;
    std::condition_variable converted_;
    std::optional<QByteArray> owned_; // the text while this owns the clipboard
    bool converting_ = false;
    std::optional<QByteArray> result_;
    std::thread thread_;
};

} // namespace nemi::test
