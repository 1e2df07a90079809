#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace nemi {

// The pictures of the file icons the cat lifts: the file's thumbnail where
// the desktop shows previews, else its icon. Thumbnails may be asked for
// ahead (a batch asks for all of its files at once) and are waited for only
// briefly, never on the GUI thread. Any thread.
class IconPictures {
public:
    using Clock = std::chrono::steady_clock;
    // Takes the thumbnail, none when there is none; any thread, at most once.
    using Answer = std::function<void(std::optional<QImage>)>;
    // Asks for a file's thumbnail at a size in points and a pixel scale.
    using Thumbnail = std::function<void(const QString& file, QSizeF size, double scale, Answer answer)>;

    struct Item {
        QString file;
        QSizeF size;
        double scale = 1;
    };

    // Requests older than this are dropped at the next asking.
    static constexpr std::chrono::seconds forgetAfter{120};

    // Finds a file's thumbnail `pixels` wide and high where the desktop
    // keeps them; none when it has none. Any thread.
    using Finder = std::function<std::optional<QImage>(const QString& file, int pixels)>;

    // The live desktop: previews shown, thumbnails from `find` (none: no file
    // has one), and no picture of its own for an icon: the overlay then
    // draws the file type's theme icon itself, on the GUI thread where icon
    // themes may be read.
    static std::unique_ptr<IconPictures> live(Finder find);

    IconPictures(std::function<bool()> showsPreviews, Thumbnail thumbnail,
        std::function<QImage(const QString& file)> icon, double wait);

    // The clock and whether the caller is on the GUI thread (which never
    // waits); seams for tests.
    std::function<Clock::time_point()> now = [] { return Clock::now(); };
    std::function<bool()> onGuiThread = isGuiThread;

    // Starts the thumbnail requests not yet made at those sizes; returns at once.
    void prepare(const std::vector<Item>& items);
    // A picture at that size: the thumbnail when it comes within the wait,
    // else the icon.
    QImage picture(const QString& file, QSizeF size, double scale);

private:
    struct Asked {
        QSizeF size;
        Clock::time_point at;
        std::optional<QImage> image;
        bool answered = false;
    };
    // Shared with the answers, which may come after the pictures are gone.
    struct Requests {
        std::mutex lock;
        std::condition_variable answered;
        std::map<QString, Asked> asked;
    };

    static bool isGuiThread();

    std::function<bool()> m_showsPreviews;
    Thumbnail m_thumbnail;
    std::function<QImage(const QString&)> m_icon;
    double m_wait;
    std::shared_ptr<Requests> m_requests = std::make_shared<Requests>();
};

} // namespace nemi
