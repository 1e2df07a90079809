#include "tools/IconPictures.h"

#include <gtest/gtest.h>

#include <thread>

namespace nemi::test {
namespace {

using namespace std::chrono_literals;

QImage filled(Qt::GlobalColor colour)
{
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

QRgb colourOf(const QImage& image)
{
    return image.pixel(image.width() / 2, image.height() / 2);
}

class IconPicturesTest : public ::testing::Test {
protected:
    struct Request {
        QString file;
        QSizeF size;
        IconPictures::Answer answer;
    };

    IconPicturesTest()
    {
        pictures.now = [this] { return clock; };
        pictures.onGuiThread = [this] { return gui; };
    }

    std::mutex lock;
    std::vector<Request> requests;
    bool previews = true;
    bool gui = false;
    IconPictures::Clock::time_point clock{1h};
    int icons = 0;
    IconPictures pictures{[this] { return previews; },
        [this](const QString& file, QSizeF size, double, IconPictures::Answer answer) {
            const std::lock_guard guard(lock);
            requests.push_back({file, size, std::move(answer)});
        },
        [this](const QString&) {
            ++icons;
            return filled(Qt::gray);
        },
        0.3};
};

TEST_F(IconPicturesTest, AsksOncePerSizeAndIgnoresTheLateAnswerOfAReplacedSize)
{
    const QString file = QStringLiteral("/home/u/Desktop/a.png");
    pictures.prepare({{file, {64, 64}, 2}, {QStringLiteral("/home/u/Desktop/b.png"), {64, 64}, 2}});
    pictures.prepare({{file, {64, 64}, 2}});
    ASSERT_EQ(requests.size(), 2u) << "the same size is not asked again";
    pictures.prepare({{file, {48, 48}, 2}});
    ASSERT_EQ(requests.size(), 3u);

    requests[0].answer(filled(Qt::red));
    requests[2].answer(filled(Qt::blue));
    const QImage picture = pictures.picture(file, {48, 48}, 2);
    EXPECT_EQ(colourOf(picture), QColor(Qt::blue).rgb()) << "the 64-point answer came for a replaced request";
    EXPECT_EQ(picture.size(), QSize(96, 96));
    EXPECT_EQ(picture.devicePixelRatio(), 2);
    EXPECT_EQ(icons, 0);

    // The picture took the request: the next one asks again. A request two
    // minutes old is asked again too.
    pictures.picture(file, {48, 48}, 2);
    EXPECT_EQ(requests.size(), 4u);
    clock += 120s;
    pictures.prepare({{QStringLiteral("/home/u/Desktop/b.png"), {64, 64}, 2}});
    EXPECT_EQ(requests.size(), 5u);
}

TEST_F(IconPicturesTest, TheGuiThreadNeverWaitsAndOthersWaitOnlyBriefly)
{
    const QString file = QStringLiteral("/home/u/Desktop/a.png");
    gui = true;
    EXPECT_EQ(colourOf(pictures.picture(file, {64, 64}, 1)), QColor(Qt::gray).rgb()) << "not answered yet: the icon";
    pictures.prepare({{file, {64, 64}, 1}});
    requests.back().answer(filled(Qt::green));
    EXPECT_EQ(colourOf(pictures.picture(file, {64, 64}, 1)), QColor(Qt::green).rgb()) << "answered already";

    // Off the GUI thread the answer that comes during the wait is taken.
    gui = false;
    std::thread answering([this] {
        for (;;) {
            const std::lock_guard guard(lock);
            if (requests.size() == 3) {
                requests.back().answer(filled(Qt::blue));
                return;
            }
        }
    });
    EXPECT_EQ(colourOf(pictures.picture(file, {64, 64}, 1)), QColor(Qt::blue).rgb());
    answering.join();

    // An answer without a picture, or none in time: the icon.
    const int before = icons;
    std::thread empty([this] {
        for (;;) {
            const std::lock_guard guard(lock);
            if (requests.size() == 4) {
                requests.back().answer(std::nullopt);
                return;
            }
        }
    });
    EXPECT_EQ(colourOf(pictures.picture(file, {64, 64}, 1)), QColor(Qt::gray).rgb());
    empty.join();
    EXPECT_EQ(colourOf(pictures.picture(file, {64, 64}, 1)), QColor(Qt::gray).rgb()) << "never answered";
    EXPECT_EQ(icons, before + 2);
}

TEST_F(IconPicturesTest, WithoutPreviewsEveryPictureIsTheIcon)
{
    previews = false;
    pictures.prepare({{QStringLiteral("/home/u/a.png"), {64, 64}, 1}});
    EXPECT_EQ(colourOf(pictures.picture(QStringLiteral("/home/u/a.png"), {64, 64}, 1)), QColor(Qt::gray).rgb());
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(icons, 1);
}

} // namespace
} // namespace nemi::test
