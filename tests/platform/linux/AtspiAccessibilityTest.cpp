#include "platform/linux/AtspiAccessibility.h"

#include "platform/linux/FileDescriptor.h"

#include "support/platform/FakeDesktopInspection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <sys/socket.h>
#include <thread>

namespace nemi {
namespace {

using axreader::Op;
using axreader::Reply;
using axreader::Request;
using namespace std::chrono_literals;

// What a scripted reader does with one request.
enum class Then {
    answer,
    die, // closes its end mid-question, as a reader that aborted
    stall, // never answers
    garble, // answers what is not a reply
    answerAndEnd, // answers, then ends before the next question
};
struct Step {
    Then then = Then::answer;
    Reply reply;
};

// Readers over socket pairs that answer as the test scripts, each on a
// thread of its own; it records every request and every start.
class ScriptedReaders {
public:
    std::function<Step(const Request&)> script = [](const Request&) { return Step{}; };
    bool startable = true;

    AtspiAccessibility::StartReader start()
    {
        return [this]() -> std::unique_ptr<AtspiAccessibility::Reader> {
            if (!startable) {
                return nullptr;
            }
            ++started;
            return std::make_unique<Scripted>(*this);
        };
    }
    std::vector<Request> asked()
    {
        const std::lock_guard held(lock_);
        return asked_;
    }

    int started = 0;
    std::atomic<int> ended = 0;

private:
    class Scripted final : public AtspiAccessibility::Reader {
    public:
        explicit Scripted(ScriptedReaders& readers)
        {
            int ends[2] = {-1, -1};
            EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
            program_.reset(ends[0]);
            reader_.reset(ends[1]);
            thread_ = std::thread([this, &readers] { serve(readers); });
        }
        ~Scripted() override
        {
            kill();
            thread_.join();
        }
        int socket() const override { return program_.get(); }
        void kill() override { ::shutdown(reader_.get(), SHUT_RDWR); }

    private:
        void serve(ScriptedReaders& readers)
        {
            while (const auto frame = axreader::receiveFrame(reader_.get(), std::nullopt)) {
                const auto request = axreader::decodeRequest(*frame);
                ASSERT_TRUE(request);
                Step step;
                {
                    const std::lock_guard held(readers.lock_);
                    readers.asked_.push_back(*request);
                    step = readers.script(*request);
                }
                switch (step.then) {
                case Then::answer:
                    axreader::sendFrame(reader_.get(), axreader::encode(step.reply));
                    break;
                case Then::die:
                    ::shutdown(reader_.get(), SHUT_RDWR);
                    return;
                case Then::stall:
                    break;
                case Then::garble:
                    axreader::sendFrame(reader_.get(), QByteArrayLiteral("\x07garbage"));
                    break;
                case Then::answerAndEnd:
                    axreader::sendFrame(reader_.get(), axreader::encode(step.reply));
                    ::shutdown(reader_.get(), SHUT_RDWR);
                    ++readers.ended;
                    return;
                }
            }
        }

        FileDescriptor program_;
        FileDescriptor reader_;
        std::thread thread_;
    };

    std::mutex lock_;
    std::vector<Request> asked_;
};

Reply elementReply(axreader::ElementID id)
{
    Reply reply;
    reply.elements = {id};
    return reply;
}

class AtspiAccessibilityTest : public ::testing::Test {
protected:
    AtspiAccessibilityTest()
    {
        desktop_->windowList = {WindowDescription{1, 555, {}, GlobalRect{0, 0, 400, 300}, 1.0, 0, {}}};
        desktop_->front = 555;
    }

    // A reader's thread answers at once, but on a loaded machine it may wait
    // for a core longer than half a second: only a stalled reader should
    // ever meet the deadline.
    static constexpr std::chrono::milliseconds answerWithin = 3s;

    std::shared_ptr<test::FakeDesktopInspection> desktop_ = std::make_shared<test::FakeDesktopInspection>();
    bool enabled_ = true;
    ScriptedReaders readers_;
    AtspiAccessibility accessibility_{desktop_, [this] { return enabled_; }, readers_.start(), answerWithin};
};

TEST_F(AtspiAccessibilityTest, AsksTheReaderAboutTheProcessUnderThePointAndItsElements)
{
    EXPECT_EQ(readers_.started, 0) << "not before the first question";
    readers_.script = [](const Request& request) {
        Step step;
        if (request.op == Op::elementAt) {
            step.reply = elementReply(7);
        } else if (request.op == Op::text) {
            step.reply.text = QStringLiteral("Send invoice");
        } else if (request.op == Op::relatedAll) {
            step.reply.elements = {8, 9};
        } else if (request.op == Op::frame) {
            step.reply.rect = {10, 20, 30, 40};
        } else {
            step.reply.failure = AXFailure::absent;
        }
        return step;
    };
    const auto button = accessibility_.elementAt({50, 60});
    ASSERT_TRUE(button);
    EXPECT_EQ(accessibility_.text(*button, AXText::title), QStringLiteral("Send invoice"));
    const auto children = accessibility_.relatedAll(*button, AXRelations::children);
    ASSERT_TRUE(children);
    EXPECT_EQ(children->size(), 2u);
    EXPECT_EQ(accessibility_.frame(*button), (GlobalRect{10, 20, 30, 40}));
    EXPECT_EQ(accessibility_.press(*button), std::unexpected(AXFailure::absent));
    EXPECT_EQ(accessibility_.elementAt({500, 60}), std::unexpected(AXFailure::absent)) << "no window there";
    EXPECT_EQ(readers_.started, 1);

    const auto asked = readers_.asked();
    ASSERT_EQ(asked.size(), 5u);
    EXPECT_EQ(asked[0].op, Op::elementAt);
    EXPECT_EQ(asked[0].pid, 555) << "the owner of the window under the point";
    EXPECT_EQ(asked[0].point, (GlobalPoint{50, 60}));
    EXPECT_EQ(asked[1].element, 7u);
    EXPECT_EQ(asked[1].attribute, static_cast<std::uint8_t>(AXText::title));
}

// The program's own overlay covers other apps' windows: the element under a
// point is the other app's, and over nothing else there is none.
TEST_F(AtspiAccessibilityTest, ThisProgramsOwnWindowsArePassedByForTheAppBelow)
{
    desktop_->windowList.insert(desktop_->windowList.begin(),
        WindowDescription{2, desktop_->ownProcess, {}, GlobalRect{0, 0, 1920, 1080}, 1.0, 101, {}});
    readers_.script = [](const Request& request) { return Step{Then::answer, elementReply(request.pid)}; };

    EXPECT_TRUE(accessibility_.elementAt({50, 60}));
    EXPECT_EQ(accessibility_.elementAt({500, 60}), std::unexpected(AXFailure::absent)) << "only the overlay there";
    const auto asked = readers_.asked();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].pid, 555) << "the app under the overlay";
}

TEST_F(AtspiAccessibilityTest, ElementsLetGoOfAreReleasedWithTheNextQuestion)
{
    readers_.script = [](const Request& request) {
        return Step{Then::answer, request.op == Op::application ? elementReply(request.pid) : Reply{}};
    };
    {
        const auto first = accessibility_.application(11);
        const auto second = accessibility_.application(12);
        ASSERT_TRUE(first && second);
    }
    ASSERT_TRUE(accessibility_.application(13));
    const auto asked = readers_.asked();
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_TRUE(asked[1].released.empty());
    EXPECT_EQ(asked[2].released, (std::vector<axreader::ElementID>{12, 11}));
}

// However the reader fails, the question ends within the deadline as one
// the app could not complete; the next question starts another reader, and
// the elements of the one before are gone with it.
TEST_F(AtspiAccessibilityTest, AReaderThatFailsIsEndedAndTheNextQuestionStartsAnother)
{
    for (const Then failing : {Then::die, Then::stall, Then::garble}) {
        SCOPED_TRACE(static_cast<int>(failing));
        bool fail = false;
        readers_.script = [&](const Request& request) {
            if (fail) {
                return Step{failing, {}};
            }
            Step step;
            if (request.op == Op::text) {
                step.reply.text = QStringLiteral("Cancel");
            } else {
                step.reply = elementReply(1);
            }
            return step;
        };
        const auto element = accessibility_.focusedElement();
        ASSERT_TRUE(element);
        fail = true;
        const int startedBefore = readers_.started;
        const auto began = std::chrono::steady_clock::now();
        EXPECT_EQ(accessibility_.text(*element, AXText::title), std::unexpected(AXFailure::cannotComplete));
        EXPECT_LT(std::chrono::steady_clock::now() - began, answerWithin + 2s);

        fail = false;
        const std::size_t askedBefore = readers_.asked().size();
        EXPECT_EQ(accessibility_.text(*element, AXText::title), std::unexpected(AXFailure::absent))
            << "an element of the reader before";
        EXPECT_EQ(readers_.asked().size(), askedBefore) << "not asked of the new reader";
        const auto again = accessibility_.focusedElement();
        ASSERT_TRUE(again);
        EXPECT_EQ(accessibility_.text(*again, AXText::title), QStringLiteral("Cancel"));
        EXPECT_EQ(readers_.started, startedBefore + 1);
    }
}

TEST_F(AtspiAccessibilityTest, AReaderThatEndedBetweenQuestionsIsReplacedBeforeTheNext)
{
    readers_.script = [](const Request&) { return Step{Then::answerAndEnd, elementReply(3)}; };
    const auto before = accessibility_.application(1);
    ASSERT_TRUE(before);
    const auto deadline = std::chrono::steady_clock::now() + answerWithin;
    while (readers_.ended == 0) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the reader never ended after its answer";
        std::this_thread::sleep_for(1ms);
    }
    readers_.script = [](const Request&) { return Step{Then::answer, elementReply(4)}; };
    EXPECT_TRUE(accessibility_.application(1)) << "answered by a new reader";
    EXPECT_EQ(accessibility_.pid(*before), std::unexpected(AXFailure::absent));
    EXPECT_EQ(readers_.started, 2);
}

TEST_F(AtspiAccessibilityTest, WithoutAccessibilityOrAReaderEveryQuestionIsDisabled)
{
    enabled_ = false;
    EXPECT_EQ(accessibility_.elementAt({50, 60}), std::unexpected(AXFailure::apiDisabled));
    EXPECT_EQ(accessibility_.focusedElement(), std::unexpected(AXFailure::apiDisabled));
    EXPECT_EQ(readers_.started, 0);

    enabled_ = true;
    readers_.startable = false;
    EXPECT_EQ(accessibility_.application(555), std::unexpected(AXFailure::apiDisabled));
}

} // namespace
} // namespace nemi
