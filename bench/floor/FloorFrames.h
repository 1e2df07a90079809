#pragma once

// The frames the floor program shows, as the overlay measure writes them: a
// clip of the built-in cat decoded by the program's own decoder, each frame
// premultiplied BGRA with its place relative to the cat's feet, played at the
// clip's rate; or frames of several clips with the times the program showed
// them, replayed as they were shown. Plain standard C++, so the floor program
// needs nothing but Xlib.

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace nemi::floor {

struct Frame {
    // The picture's top-left corner from the feet, in device pixels, y down.
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> pixels;
};

// One time the program drew the cat: seconds after it was ready, the frame
// and whether it was shown mirrored.
struct Show {
    double at = 0;
    std::int32_t frame = 0;
    std::int32_t mirrored = 0;
};

struct Clip {
    double fps = 24;
    // How fast the cat walks, in device pixels a second; 0 for a cat that sits.
    double speed = 0;
    // Frames a second the overlay draws the cat at in this state.
    std::int32_t tickRate = 30;
    std::vector<Frame> frames;
    // When not empty, the frames are shown at these times instead of in turn.
    std::vector<Show> shows;
};

inline constexpr char magic[8] = {'N', 'E', 'M', 'I', 'F', 'L', 'R', '2'};

inline bool write(const std::string& path, const Clip& clip)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const auto put = [&out](const auto& value) { out.write(reinterpret_cast<const char*>(&value), sizeof value); };
    out.write(magic, sizeof magic);
    put(clip.fps);
    put(clip.speed);
    put(clip.tickRate);
    put(static_cast<std::int32_t>(clip.frames.size()));
    for (const Frame& frame : clip.frames) {
        put(frame.left);
        put(frame.top);
        put(frame.width);
        put(frame.height);
        out.write(reinterpret_cast<const char*>(frame.pixels.data()),
            static_cast<std::streamsize>(frame.pixels.size() * sizeof(std::uint32_t)));
    }
    put(static_cast<std::int32_t>(clip.shows.size()));
    for (const Show& show : clip.shows) {
        put(show.at);
        put(show.frame);
        put(show.mirrored);
    }
    return static_cast<bool>(out);
}

inline std::optional<Clip> read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const auto get = [&in](auto& value) { in.read(reinterpret_cast<char*>(&value), sizeof value); };
    char header[sizeof magic] = {};
    in.read(header, sizeof header);
    if (!in || !std::equal(header, header + sizeof header, magic)) {
        return std::nullopt;
    }
    Clip clip;
    std::int32_t count = 0;
    get(clip.fps);
    get(clip.speed);
    get(clip.tickRate);
    get(count);
    if (!in || count <= 0 || count > 10000 || !(clip.fps > 0) || clip.tickRate <= 0) {
        return std::nullopt;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        Frame frame;
        get(frame.left);
        get(frame.top);
        get(frame.width);
        get(frame.height);
        if (!in || frame.width <= 0 || frame.height <= 0 || frame.width > 4096 || frame.height > 4096) {
            return std::nullopt;
        }
        frame.pixels.resize(static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height));
        in.read(reinterpret_cast<char*>(frame.pixels.data()),
            static_cast<std::streamsize>(frame.pixels.size() * sizeof(std::uint32_t)));
        clip.frames.push_back(std::move(frame));
    }
    std::int32_t shows = 0;
    get(shows);
    if (!in || shows < 0 || shows > 10'000'000) {
        return std::nullopt;
    }
    for (std::int32_t i = 0; i < shows; ++i) {
        Show show;
        get(show.at);
        get(show.frame);
        get(show.mirrored);
        if (!in || show.frame < 0 || show.frame >= count || !(show.at >= 0)) {
            return std::nullopt;
        }
        clip.shows.push_back(show);
    }
    return in ? std::optional<Clip>(std::move(clip)) : std::nullopt;
}

} // namespace nemi::floor
