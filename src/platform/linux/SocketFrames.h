#pragma once

#include <QByteArray>

#include <chrono>
#include <cstdint>
#include <optional>

// Messages between the program and a helper process of its own over a
// stream socket: each a frame of a 32-bit length (little end first) and its
// bytes.
namespace nemi::SocketFrames {

// Writes one frame; false when the peer is gone (never SIGPIPE) or (with a
// deadline) did not take it all in time: a peer that reads nothing holds a
// frame larger than the socket's buffer for as long as it likes.
bool send(int socket, const QByteArray& message,
    std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt);
// Reads one frame. Nothing when the peer closed, sent a frame longer than
// `most` bytes, or (with a deadline) did not send it in time.
std::optional<QByteArray> receive(int socket, std::optional<std::chrono::steady_clock::time_point> deadline,
    std::uint32_t most);
// Whether the peer has something for the socket (a frame, or its close) by
// the deadline, without reading it; false on the deadline or an error.
bool readable(int socket, std::chrono::steady_clock::time_point deadline);
// Whether the peer closed its end (it ended) since the last message.
bool closedByPeer(int socket);

} // namespace nemi::SocketFrames
