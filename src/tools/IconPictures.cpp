#include "tools/IconPictures.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace nemi {

std::unique_ptr<IconPictures> IconPictures::live(Finder find)
{
    return std::make_unique<IconPictures>([] { return true; },
        [find = std::move(find)](const QString& file, QSizeF size, double scale, const Answer& answer) {
            const auto pixels = static_cast<int>(std::ceil(std::max(size.width(), size.height()) * scale));
            answer(find ? find(file, pixels) : std::nullopt);
        },
        [](const QString&) { return QImage(); }, 0.3);
}

IconPictures::IconPictures(
    std::function<bool()> showsPreviews, Thumbnail thumbnail, std::function<QImage(const QString&)> icon, double wait)
    : m_showsPreviews(std::move(showsPreviews))
    , m_thumbnail(std::move(thumbnail))
    , m_icon(std::move(icon))
    , m_wait(wait)
{
}

bool IconPictures::isGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void IconPictures::prepare(const std::vector<Item>& items)
{
    if (items.empty() || !m_showsPreviews()) {
        return;
    }
    std::vector<Item> asking;
    {
        const std::lock_guard lock(m_requests->lock);
        const Clock::time_point time = now();
        std::erase_if(m_requests->asked, [&](const auto& entry) { return time - entry.second.at >= forgetAfter; });
        for (const Item& item : items) {
            const auto found = m_requests->asked.find(item.file);
            if (found != m_requests->asked.end() && found->second.size == item.size) {
                continue;
            }
            m_requests->asked[item.file] = Asked{item.size, time, std::nullopt, false};
            asking.push_back(item);
        }
    }
    for (const Item& item : asking) {
        m_thumbnail(item.file, item.size, item.scale,
            [requests = std::weak_ptr(m_requests), file = item.file, size = item.size](std::optional<QImage> image) {
                const std::shared_ptr<Requests> alive = requests.lock();
                if (!alive) {
                    return;
                }
                const std::lock_guard lock(alive->lock);
                const auto found = alive->asked.find(file);
                // An answer for a size asked before another, or for a
                // request taken or answered already, is late.
                if (found == alive->asked.end() || found->second.size != size || found->second.answered) {
                    return;
                }
                found->second.image = std::move(image);
                found->second.answered = true;
                alive->answered.notify_all();
            });
    }
}

QImage IconPictures::picture(const QString& file, QSizeF size, double scale)
{
    if (!m_showsPreviews()) {
        return m_icon(file);
    }
    prepare({{file, size, scale}});
    const bool mayWait = !onGuiThread();
    const Clock::time_point deadline = Clock::now()
        + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(std::max(m_wait, 0.0)));
    std::optional<QImage> thumbnail;
    {
        std::unique_lock lock(m_requests->lock);
        for (;;) {
            const auto found = m_requests->asked.find(file);
            if (found == m_requests->asked.end() || found->second.answered || !mayWait
                || m_requests->answered.wait_until(lock, deadline) == std::cv_status::timeout) {
                break;
            }
        }
        if (auto taken = m_requests->asked.extract(file)) {
            thumbnail = std::move(taken.mapped().image);
        }
    }
    if (!thumbnail || thumbnail->isNull()) {
        return m_icon(file);
    }
    const QSize pixels(static_cast<int>(std::lround(size.width() * scale)),
        static_cast<int>(std::lround(size.height() * scale)));
    QImage fitted = thumbnail->scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    fitted.setDevicePixelRatio(scale);
    return fitted;
}

} // namespace nemi
