#pragma once

#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <mutex>
#include <vector>

namespace nemi {

// The pictures of a clip's frames, in play order. A frame whose picture
// shares an earlier frame's (the same cache key) keeps only the one picture.
//
// A clip kept at hand but not shown holds its pictures packed (deflated: a
// drawn cat's flat colours and clear corners pack to a seventh or less), so
// that a renderer may keep every clip it must never wait for at a fraction
// of their size. A packed picture is unpacked when it is first asked for, and
// kept so until the pictures are packed again: the clip that plays is drawn
// from whole pictures, the others wait packed. Asking and packing again may
// come from any thread.
class FramePictures {
public:
    FramePictures() = default;
    FramePictures(const FramePictures& other);
    FramePictures& operator=(const FramePictures& other);
    ~FramePictures() = default;

    std::size_t size() const { return m_frames.size(); }
    bool empty() const { return m_frames.empty(); }
    void reserve(std::size_t frames) { m_frames.reserve(frames); }
    // Frames beyond the first `frames` go; new ones have no picture.
    void resize(std::size_t frames);
    // Adds a frame; a picture that is an earlier frame's is shared.
    void push_back(QImage picture);
    // Adds a frame packed where that makes it smaller, as packed() would:
    // a clip decoded to be kept at hand never holds all its pictures whole.
    void pushPacked(const QImage& picture);
    // Adds a frame that shows frame `earlier`'s picture, packed or not.
    void repeat(std::size_t earlier);

    // The picture of frame i, whole.
    QImage operator[](std::size_t i) const;
    QImage front() const { return (*this)[0]; }
    QImage back() const { return (*this)[size() - 1]; }

    // The same pictures, each packed where that makes it smaller.
    FramePictures packed() const;
    // Lets go of the pictures unpacked since they were packed; the next ask
    // unpacks them again.
    void repack() const;
    // The bytes the pictures hold now: a packed picture its packed bytes and,
    // while unpacked, its whole ones; every distinct picture once.
    std::int64_t heldBytes() const;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = QImage;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = QImage;

        const_iterator(const FramePictures* pictures, std::size_t at)
            : m_pictures(pictures)
            , m_at(at)
        {
        }
        QImage operator*() const { return (*m_pictures)[m_at]; }
        const_iterator& operator++()
        {
            ++m_at;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++m_at;
            return before;
        }
        bool operator==(const const_iterator& other) const = default;

    private:
        const FramePictures* m_pictures = nullptr;
        std::size_t m_at = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    struct Picture {
        // The picture kept whole; null when packed.
        QImage whole;
        // Its deflated bytes when packed.
        QByteArray packed;
        QSize size;
        QImage::Format format = QImage::Format_Invalid;

        // Packs the whole picture, unless that saves less than a tenth.
        void pack();
    };

    // Frame by frame, the index of its picture.
    std::vector<std::size_t> m_frames;
    std::vector<Picture> m_pictures;
    // Packed pictures unpacked since they were packed, by index (null for
    // the others): asking fills them in, packing again lets them go.
    mutable std::mutex m_lock;
    mutable std::vector<QImage> m_unpacked;
};

} // namespace nemi
