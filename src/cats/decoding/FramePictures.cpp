#include "cats/decoding/FramePictures.h"

#include <cstring>

namespace nemi {

namespace {

// Deflate's quickest level: the pictures are packed on the decode thread,
// and the slower levels pack a cat's pictures only a few percent smaller.
constexpr int packLevel = 1;

} // namespace

FramePictures::FramePictures(const FramePictures& other)
    : m_frames(other.m_frames)
    , m_pictures(other.m_pictures)
{
    const std::lock_guard lock(other.m_lock);
    m_unpacked = other.m_unpacked;
}

FramePictures& FramePictures::operator=(const FramePictures& other)
{
    if (this != &other) {
        std::vector<QImage> unpacked;
        {
            const std::lock_guard lock(other.m_lock);
            unpacked = other.m_unpacked;
        }
        m_frames = other.m_frames;
        m_pictures = other.m_pictures;
        const std::lock_guard lock(m_lock);
        m_unpacked = std::move(unpacked);
    }
    return *this;
}

void FramePictures::push_back(QImage picture)
{
    for (std::size_t i = m_pictures.size(); i-- > 0;) {
        if (!m_pictures[i].whole.isNull() && m_pictures[i].whole.cacheKey() == picture.cacheKey()) {
            m_frames.push_back(i);
            return;
        }
    }
    m_frames.push_back(m_pictures.size());
    Picture added;
    added.size = picture.size();
    added.format = picture.format();
    added.whole = std::move(picture);
    m_pictures.push_back(std::move(added));
    const std::lock_guard lock(m_lock);
    m_unpacked.resize(m_pictures.size());
}

void FramePictures::pushPacked(const QImage& picture)
{
    Picture added;
    added.size = picture.size();
    added.format = picture.format();
    added.whole = picture;
    added.pack();
    m_frames.push_back(m_pictures.size());
    m_pictures.push_back(std::move(added));
    const std::lock_guard lock(m_lock);
    m_unpacked.resize(m_pictures.size());
}

void FramePictures::repeat(std::size_t earlier)
{
    m_frames.push_back(m_frames[earlier]);
}

void FramePictures::Picture::pack()
{
    if (!packed.isEmpty() || whole.isNull()) {
        return;
    }
    QByteArray bytes = qCompress(whole.constBits(), static_cast<qsizetype>(whole.sizeInBytes()), packLevel);
    // Kept whole unless packing saves at least a tenth.
    if (!bytes.isEmpty() && bytes.size() < whole.sizeInBytes() - whole.sizeInBytes() / 10) {
        // qCompress sizes its buffer for the worst case: the rest of it
        // would be held for nothing.
        bytes.squeeze();
        packed = std::move(bytes);
        whole = QImage();
    }
}

void FramePictures::resize(std::size_t frames)
{
    if (frames < m_frames.size()) {
        m_frames.resize(frames);
    }
    while (m_frames.size() < frames) {
        push_back(QImage());
    }
}

QImage FramePictures::operator[](std::size_t i) const
{
    const Picture& picture = m_pictures[m_frames[i]];
    if (picture.packed.isEmpty()) {
        return picture.whole;
    }
    const std::lock_guard lock(m_lock);
    QImage& unpacked = m_unpacked[m_frames[i]];
    if (unpacked.isNull()) {
        const QByteArray bytes = qUncompress(picture.packed);
        QImage made(picture.size, picture.format);
        if (!made.isNull() && bytes.size() == made.sizeInBytes()) {
            std::memcpy(made.bits(), bytes.constData(), static_cast<std::size_t>(bytes.size()));
            unpacked = std::move(made);
        }
    }
    return unpacked;
}

FramePictures FramePictures::packed() const
{
    FramePictures out;
    out.m_frames = m_frames;
    out.m_pictures.reserve(m_pictures.size());
    for (Picture picture : m_pictures) {
        picture.pack();
        out.m_pictures.push_back(std::move(picture));
    }
    out.m_unpacked.resize(out.m_pictures.size());
    return out;
}

void FramePictures::repack() const
{
    // Let go of outside the lock: a picture that no one else holds is freed
    // as `unpacked` goes.
    std::vector<QImage> unpacked;
    const std::lock_guard lock(m_lock);
    unpacked.resize(m_unpacked.size());
    std::swap(unpacked, m_unpacked);
}

std::int64_t FramePictures::heldBytes() const
{
    std::int64_t bytes = 0;
    const std::lock_guard lock(m_lock);
    for (std::size_t i = 0; i < m_pictures.size(); ++i) {
        const Picture& picture = m_pictures[i];
        bytes += picture.packed.isEmpty() ? picture.whole.sizeInBytes()
                                          : picture.packed.capacity() + m_unpacked[i].sizeInBytes();
    }
    return bytes;
}

} // namespace nemi
