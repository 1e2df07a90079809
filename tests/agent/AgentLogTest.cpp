// What the tool host says in the agent's log category: each call as it is
// decided and answered, each card as it is shown and answered, and never
// what a call carries or a tool answers.

#include "HostFixture.h"

#include "support/platform/LogCapture.h"

namespace nemi::test {
namespace {

using namespace Qt::Literals::StringLiterals;

using AgentLogTest = HostFixture;

TEST_F(AgentLogTest, SaysHowEachCallWasDecidedAndAnsweredAndEachCardAnsweredButNotWhatTheyCarry)
{
    const LogCapture logged{"nemi.agent"};
    tool.setAnswers([](const ToolInvocation&) { return ToolReply::ok(u"diary.txt\nletters-to-ana"_s); });
    host.handle(call(u"c1"_s, u"list_dir"_s, {{u"path"_s, JSONValue(u"~/Private"_s)}}));
    ASSERT_TRUE(waitForResults(1));
    // Refused before it runs: the refusal's sentence says why.
    host.handle(call(u"c2"_s, u"close_app"_s));
    ASSERT_TRUE(waitForResults(2));
    // Computer use is off: a card asks first, and the person says no.
    host.handle(call(u"c3"_s, u"computer"_s,
        {{u"action"_s, JSONValue(u"type"_s)}, {u"text"_s, JSONValue(u"hunter2 is the password"_s)}}));
    ASSERT_TRUE(approval.showing);
    approval.answer(u"deny"_s);
    ASSERT_TRUE(waitForResults(3));

    EXPECT_EQ(logged.lines("nemi.agent"),
        (std::vector<QString>{
            u"call c1 list_dir decided: auto"_s,
            u"call c1 list_dir answered ok"_s,
            u"call c2 close_app decided: refused"_s,
            u"call c2 close_app answered invalid_args: name or bundle_id is required"_s,
            u"a card asks about call c3 (low risk, computer use)"_s,
            u"the card about call c3 was answered: deny"_s,
            u"call c3 computer decided: deny"_s,
            u"call c3 computer answered denied: You did not let Nemi use your computer for this, so it did not."_s,
        }));
}

} // namespace
} // namespace nemi::test
