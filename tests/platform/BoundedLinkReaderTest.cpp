#include "platform/BoundedLinkReader.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace nemi {
namespace {

using namespace Qt::Literals::StringLiterals;

// A finder whose reading hangs, as one through a link into a share that does
// not answer, until the test lets it go.
class HangingFinder final : public HiddenLinkFinder {
public:
    std::vector<HiddenLink> find(const std::vector<LinkFolder>&) const override
    {
        std::unique_lock held(m_lock);
        ++m_started;
        m_changed.wait(held, [&] { return !m_hanging; });
        return {{u"/home/ann/.netrc"_s, {u"/home/ann/dotfiles/netrc"_s}}};
    }

    void letGo()
    {
        const std::lock_guard held(m_lock);
        m_hanging = false;
        m_changed.notify_all();
    }

    int started() const
    {
        const std::lock_guard held(m_lock);
        return m_started;
    }

private:
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    bool m_hanging = true;
    mutable int m_started = 0;
};

// A hung reading gives nothing within the bound, again and again, on one
// thread; once it answers, the next asking gives the links.
TEST(BoundedLinkReader, AHungReadingGivesNothingAndNeverASecondThread)
{
    const auto finder = std::make_shared<HangingFinder>();
    const BoundedLinkReader reader(finder, std::chrono::milliseconds(20));
    const std::vector<LinkFolder> folders{{u"/home/ann"_s, true, true}};
    EXPECT_EQ(reader.read(folders), std::nullopt);
    EXPECT_EQ(reader.read(folders), std::nullopt);
    EXPECT_EQ(finder->started(), 1) << "a second reading began beside the hung one";
    finder->letGo();
    const std::optional<std::vector<HiddenLink>> links = reader.read(folders);
    ASSERT_TRUE(links.has_value());
    EXPECT_EQ(links->size(), 1U);
}

// A reader whose reading still hangs as it goes leaves its thread behind
// and returns at once.
TEST(BoundedLinkReader, GoesWhileAReadingHangs)
{
    const auto finder = std::make_shared<HangingFinder>();
    {
        const BoundedLinkReader reader(finder, std::chrono::milliseconds(10));
        EXPECT_EQ(reader.read({}), std::nullopt);
    }
    finder->letGo();
}

} // namespace
} // namespace nemi
