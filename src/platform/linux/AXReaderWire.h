#pragma once

#include "platform/Accessibility.h"
#include "platform/linux/SocketFrames.h"

#include <QByteArray>
#include <QByteArrayView>

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

// What the program and its accessibility reader (nemi-ax-reader, the process
// that alone calls libatspi) say to each other over their socket: one request,
// then one reply, each a frame of a 32-bit length (little end first) and its
// bytes.
namespace nemi::axreader {

enum class Op : std::uint8_t {
    elementAt = 1,
    focusedElement,
    application,
    text,
    related,
    relatedAll,
    pid,
    frame,
    press,
};

// The reader's name for an element it gave out; 0 is none.
using ElementID = std::uint64_t;

struct Request {
    Op op = Op::elementAt;
    ElementID element = 0; // text, related, relatedAll, pid, frame, press
    // The process to look in: the owner of the window under the point
    // (elementAt), the app in front (focusedElement), or the one asked for.
    std::int32_t pid = 0;
    GlobalPoint point; // elementAt
    std::uint8_t attribute = 0; // an AXText, AXRelation or AXRelations
    std::vector<ElementID> released; // elements the program no longer holds

    bool operator==(const Request&) const = default;
};

// An answer, or why there is none. One kind of value is filled per request.
struct Reply {
    std::optional<AXFailure> failure;
    QString text;
    std::vector<ElementID> elements; // one for a single element
    std::int32_t number = 0;
    GlobalRect rect;

    bool operator==(const Reply&) const = default;
};

// The most one frame may hold; a longer one is a broken peer.
inline constexpr std::uint32_t maxFrame = 4 * 1024 * 1024;
// The most elements in one list.
inline constexpr std::uint32_t maxElements = 100000;

QByteArray encode(const Request& request);
QByteArray encode(const Reply& reply);
// Nothing for bytes that are not a whole message of the kind.
std::optional<Request> decodeRequest(QByteArrayView bytes);
std::optional<Reply> decodeReply(QByteArrayView bytes);

// Writes one frame; false when the peer is gone.
inline bool sendFrame(int socket, const QByteArray& message)
{
    return SocketFrames::send(socket, message);
}
// Reads one frame. Nothing when the peer closed, sent a frame too long, or
// (with a deadline) did not send it in time.
inline std::optional<QByteArray> receiveFrame(int socket, std::optional<std::chrono::steady_clock::time_point> deadline)
{
    return SocketFrames::receive(socket, deadline, maxFrame);
}

} // namespace nemi::axreader
