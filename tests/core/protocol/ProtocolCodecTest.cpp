#include "core/protocol/ClientMessage.h"
#include "core/protocol/ProtocolCodec.h"
#include "core/protocol/ServerMessage.h"
#include "support/protocol/JsonText.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

using test::object;

JSONObject encoded(const ClientMessage& message)
{
    const auto bytes = ProtocolCodec::encode(message);
    EXPECT_TRUE(bytes.has_value());
    return object(bytes.value_or(QByteArray("{}")).constData());
}

ServerMessage server(const char* text)
{
    auto message = ProtocolCodec::decodeServer(QByteArray(text));
    EXPECT_TRUE(message.has_value()) << text;
    return message.value_or(ServerMessage{ServerMessage::Pong{}});
}

TEST(ProtocolCodec, PingIsTheBareEnvelope)
{
    EXPECT_EQ(encoded(ClientMessage{ClientMessage::Ping{}}),
        (JSONObject{{QStringLiteral("v"), 1}, {QStringLiteral("type"), QStringLiteral("ping")}}));
    const auto bytes = ProtocolCodec::encode(ClientMessage{ClientMessage::Ping{}});
    EXPECT_FALSE(bytes->contains(' '));
    EXPECT_TRUE(bytes->contains("\"v\":1")) << bytes->constData();
}

TEST(ProtocolCodec, WritesEachClientMessageFlatAndReadsItBack)
{
    ToolResult result = ToolResult::withOutcome(QStringLiteral("c1"), ToolOutcome::blocked, QStringLiteral("no"));
    result.cursor = PixelPoint{12, 34};
    result.screen = ScreenMeta{1, 1280, 800, 2, 0, 0, 640, 400, 3};
    const ClientMessage messages[] = {
        {ClientMessage::TaskStart{QStringLiteral("t1"), QStringLiteral("open mail"), std::nullopt}},
        {ClientMessage::TaskStart{QStringLiteral("t1"), QStringLiteral("more"), QStringLiteral("conv")}},
        {ClientMessage::TaskCancel{QStringLiteral("t1")}},
        {result},
        {ToolProgress(QStringLiteral("c2"), ToolProgressState::awaitingApproval, 120)},
        {DeviceHello{QStringLiteral("d1"), true, false, {PermissionState::granted, PermissionState::needsRestart},
            {DisplayInfo{7, 1280, 800, 2, 0, -800, true}}, QStringLiteral("Linux Debian 12")}},
        {ClientMessage::ApprovalResponse{QStringLiteral("a1"), QStringLiteral("approve")}},
        {ClientMessage::Ping{}},
    };
    for (const ClientMessage& message : messages) {
        const JSONObject wire = encoded(message);
        EXPECT_EQ(wire.at(QStringLiteral("v")), JSONValue(1));
        EXPECT_EQ(wire.at(QStringLiteral("type")), JSONValue(message.type()));
        const auto back = ProtocolCodec::decodeClient(*ProtocolCodec::encode(message));
        ASSERT_TRUE(back.has_value()) << message.type().toStdString();
        EXPECT_EQ(*back, message) << message.type().toStdString();
    }
    EXPECT_FALSE(encoded(messages[0]).contains(QStringLiteral("conversation")));
    EXPECT_EQ(encoded(messages[1]).at(QStringLiteral("conversation")), JSONValue(QStringLiteral("conv")));
}

TEST(ProtocolCodec, EncodingANumberThatIsNotFiniteFails)
{
    DeviceHello hello;
    hello.screens.push_back(DisplayInfo{1, std::numeric_limits<double>::infinity(), 800, 1, 0, 0, true});
    EXPECT_FALSE(ProtocolCodec::encode(ClientMessage{hello}).has_value());
    hello.screens[0].pointsWidth = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(ProtocolCodec::encode(ClientMessage{hello}).has_value());
}

TEST(ProtocolCodec, FramesWithoutATextTypeOrNotObjectsFail)
{
    const struct {
        const char* text;
        ProtocolError::Kind kind;
    } cases[] = {
        {R"({"v":1})", ProtocolError::Kind::missingType},
        {R"({})", ProtocolError::Kind::missingType},
        {R"({"v":1,"type":3})", ProtocolError::Kind::missingType},
        {R"({"v":1,"type":null})", ProtocolError::Kind::missingType},
        {R"([{"type":"pong"}])", ProtocolError::Kind::malformed},
        {"not json", ProtocolError::Kind::malformed},
        {R"({"type":"pong")", ProtocolError::Kind::malformed},
    };
    for (const auto& c : cases) {
        const auto server = ProtocolCodec::decodeServer(QByteArray(c.text));
        ASSERT_FALSE(server.has_value()) << c.text;
        EXPECT_EQ(server.error().kind, c.kind) << c.text;
        const auto client = ProtocolCodec::decodeClient(QByteArray(c.text));
        ASSERT_FALSE(client.has_value()) << c.text;
        EXPECT_EQ(client.error().kind, c.kind) << c.text;
    }
    const auto unknown = ProtocolCodec::decodeClient(QByteArray(R"({"v":1,"type":"agent.state"})"));
    ASSERT_FALSE(unknown.has_value());
    EXPECT_EQ(unknown.error(), (ProtocolError{ProtocolError::Kind::unknownType, QStringLiteral("agent.state")}));
}

// The limit counts the message's UTF-8 bytes, whatever characters fill it: a
// message of two-byte letters is over it at half as many characters.
TEST(ProtocolCodec, AMessageOverTheLimitIsRefusedUnreadWithItsSizeInUTF8)
{
    const QString head = QStringLiteral(R"({"v":1,"type":"agent.message","task":"t","delta":")");
    const QString tail = QStringLiteral(R"("})");
    const qsizetype envelope = head.size() + tail.size();
    const QString atTheLimit = head + QString(ProtocolCodec::maxMessageBytes - envelope, u'a') + tail;
    const auto read = ProtocolCodec::decodeServerMessage(atTheLimit);
    ASSERT_TRUE(read.has_value());
    const auto* message = std::get_if<ServerMessage::AgentMessage>(&read->payload);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->delta->size(), ProtocolCodec::maxMessageBytes - envelope);

    const struct {
        QString filler;
        qsizetype bytes; // of one filler in UTF-8
    } fillers[] = {
        {QStringLiteral("a"), 1},
        {QStringLiteral("é"), 2},
        {QStringLiteral("€"), 3},
        {QStringLiteral("😀"), 4},
        {QString(QChar(0xD83D)), 3}, // a surrogate alone, written as a replacement character
    };
    for (const auto& f : fillers) {
        const qsizetype count = (ProtocolCodec::maxMessageBytes - envelope) / f.bytes + 1;
        const auto over = ProtocolCodec::decodeServerMessage(head + f.filler.repeated(count) + tail);
        ASSERT_FALSE(over.has_value()) << f.bytes;
        EXPECT_EQ(over.error(),
            (ProtocolError{ProtocolError::Kind::tooLarge, QString::number(envelope + count * f.bytes)}))
            << f.bytes;
    }
}

TEST(ProtocolCodec, TheVersionIsNeverRead)
{
    for (const char* text : {R"({"v":1,"type":"pong"})", R"({"v":2,"type":"pong"})", R"({"type":"pong"})",
             R"({"v":"x","type":"pong"})"}) {
        EXPECT_EQ(server(text), ServerMessage{ServerMessage::Pong{}}) << text;
    }
}

TEST(ProtocolCodec, UnknownTypesKeepTheirPayloadWithoutTheEnvelope)
{
    const ServerMessage message = server(R"({"v":1,"type":"tool.cancel","id":"c1"})");
    EXPECT_EQ(message, (ServerMessage{ServerMessage::Unknown{QStringLiteral("tool.cancel"),
                           JSONObject{{QStringLiteral("id"), QStringLiteral("c1")}}}}));
    EXPECT_EQ(message.type(), QStringLiteral("tool.cancel"));
    EXPECT_FALSE(message.event().has_value());
    EXPECT_EQ(message.computerEvent(),
        (ComputerEvent{ComputerEvent::ToolCancel{QStringLiteral("c1"), std::nullopt}}));
    // The fixed cases never reach the typed readings.
    EXPECT_FALSE(server(R"({"type":"pong"})").computerEvent().has_value());
    EXPECT_FALSE(server(R"({"type":"pong"})").event().has_value());
}

TEST(ProtocolCodec, FieldReadersNeverFail)
{
    const JSONObject payload = object(
        R"({"s":"3","n":42,"t":true,"o":{},"a":[],"null":null,"f":3.9,"neg":-3.9,"big":1e16,"edge":8999999999999999})");
    const struct {
        const char* key;
        QString text;
        std::int64_t number;
        std::optional<QString> optionalText;
    } cases[] = {
        {"s", QStringLiteral("3"), 0, QStringLiteral("3")},
        {"n", QStringLiteral("42.0"), 42, QStringLiteral("42.0")},
        {"t", QStringLiteral("true"), 0, QStringLiteral("true")},
        {"o", QString(), 0, std::nullopt},
        {"a", QString(), 0, std::nullopt},
        {"null", QString(), 0, std::nullopt},
        {"missing", QString(), 0, std::nullopt},
        {"f", QStringLiteral("3.9"), 3, QStringLiteral("3.9")},
        {"neg", QStringLiteral("-3.9"), -3, QStringLiteral("-3.9")},
        {"big", QStringLiteral("1e+16"), 0, QStringLiteral("1e+16")},
        {"edge", QStringLiteral("8999999999999999.0"), 8999999999999999, QStringLiteral("8999999999999999.0")},
    };
    for (const auto& c : cases) {
        const QString key = QString::fromLatin1(c.key);
        EXPECT_EQ(ProtocolCodec::string(payload, key), c.text) << c.key;
        EXPECT_EQ(ProtocolCodec::integer(payload, key), c.number) << c.key;
        EXPECT_EQ(ProtocolCodec::optionalString(payload, key), c.optionalText) << c.key;
    }
}

TEST(ServerMessage, ReadsEachFixedTypeWithItsKeys)
{
    const struct {
        const char* text;
        ServerMessage expected;
    } cases[] = {
        {R"({"type":"agent.state","task":"t","state":"thinking","label":"Looking"})",
            {ServerMessage::AgentState{QStringLiteral("t"), QStringLiteral("thinking"), QStringLiteral("Looking")}}},
        {R"({"type":"agent.state"})", {ServerMessage::AgentState{}}},
        {R"({"type":"approval.request","id":"a","action":"click","risk":"t2","preview":"p"})",
            {ServerMessage::ApprovalRequest{QStringLiteral("a"), QStringLiteral("click"), QStringLiteral("t2"),
                QStringLiteral("p")}}},
        {R"({"type":"task.done","task":"t","summary":"s"})",
            {ServerMessage::TaskDone{QStringLiteral("t"), QStringLiteral("s"), std::nullopt}}},
        {R"({"type":"task.done","task":"t","summary":"s","conversation":true})",
            {ServerMessage::TaskDone{QStringLiteral("t"), QStringLiteral("s"), QStringLiteral("true")}}},
        {R"({"type":"agent.conversation","task":"t","conversation":"c","title":"Hi"})",
            {ServerMessage::AgentConversation{QStringLiteral("t"), QStringLiteral("c"), QStringLiteral("Hi")}}},
        {R"({"type":"agent.message","task":"t","text":7})",
            {ServerMessage::AgentMessage{QStringLiteral("t"), QStringLiteral("7.0"), std::nullopt}}},
        {R"({"type":"agent.message","task":"t","text":null,"delta":"d"})",
            {ServerMessage::AgentMessage{QStringLiteral("t"), std::nullopt, QStringLiteral("d")}}},
        {R"({"type":"agent.message","task":"t"})", {ServerMessage::AgentMessage{QStringLiteral("t")}}},
        {R"({"type":"reminder","id":"r","text":"Stretch"})",
            {ServerMessage::Reminder{QStringLiteral("r"), QStringLiteral("Stretch")}}},
        {R"({"type":"cat.job","jobId":"j","stage":"drawing"})",
            {ServerMessage::CatJob{QStringLiteral("j"), QStringLiteral("drawing")}}},
        {R"({"type":"cat.ready","jobId":"j","catId":"c"})",
            {ServerMessage::CatReady{QStringLiteral("j"), QStringLiteral("c")}}},
        {R"({"type":"cat.ready","jobID":"j","catID":"c"})", {ServerMessage::CatReady{}}},
        {R"({"type":"account.update","plan":"pro"})", {ServerMessage::AccountUpdate{}}},
        {R"({"type":"Pong"})", {ServerMessage::Unknown{QStringLiteral("Pong"), {}}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(server(c.text), c.expected) << c.text;
    }
}

TEST(ServerMessage, ReadsToolCalls)
{
    const ServerMessage message = server(R"({"v":1,"type":"tool.call","id":"c1","tool":"computer",
        "args":{"action":"left_click","coordinate":[10,20]},"risk":"t1","task":"","step":2.0,
        "intent":"press send","expiresAt":"2026-03-01T10:20:30.250Z","device":"d1"})");
    const auto* call = std::get_if<ToolCall>(&message.payload);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->id, QStringLiteral("c1"));
    EXPECT_EQ(call->tool, QStringLiteral("computer"));
    EXPECT_EQ(call->args.at(QStringLiteral("coordinate")), JSONValue(JSONArray{10, 20}));
    EXPECT_EQ(call->risk, QStringLiteral("t1"));
    EXPECT_EQ(call->task, QString());
    EXPECT_EQ(call->step, 2);
    EXPECT_EQ(call->intent, QStringLiteral("press send"));
    ASSERT_TRUE(call->expiresAt.has_value());
    EXPECT_EQ(*call->expiresAt, QDateTime(QDate(2026, 3, 1), QTime(10, 20, 30, 250), Qt::UTC));
    EXPECT_EQ(call->device, QStringLiteral("d1"));
}

TEST(ServerMessage, ToolCallFieldsOfTheWrongTypeReadAsNothing)
{
    const struct {
        const char* text;
        std::optional<std::int64_t> step;
        bool expires;
    } cases[] = {
        {R"({"step":2.5,"expiresAt":"2026-03-01T10:20:30+02:00"})", std::nullopt, true},
        {R"({"step":"2","expiresAt":"2026-03-01T10:20:30"})", std::nullopt, false},
        {R"({"expiresAt":1767225600})", std::nullopt, false},
        {R"({"step":3,"expiresAt":"2026-03-01"})", 3, false},
    };
    for (const auto& c : cases) {
        const ToolCall call = ToolCall::fromWire(object(c.text));
        EXPECT_EQ(call.step, c.step) << c.text;
        EXPECT_EQ(call.expiresAt.has_value(), c.expires) << c.text;
    }
    const ToolCall bare = ToolCall::fromWire(object(R"({"id":5,"args":[1],"task":7,"device":null})"));
    EXPECT_EQ(bare, ToolCall{});
}

TEST(ServerMessage, ComputerEventsFromUnknownTypes)
{
    const QString longLabel = QString(79, QLatin1Char('a')) + QString::fromUtf8("👍🏽");
    const struct {
        QString text;
        std::optional<ComputerEvent> expected;
    } cases[] = {
        {QStringLiteral(R"({"type":"tool.cancel","id":"","task":"t1"})"),
            ComputerEvent{ComputerEvent::ToolCancel{std::nullopt, QStringLiteral("t1")}}},
        {QStringLiteral(R"({"type":"tool.cancel","id":"","task":5})"), std::nullopt},
        {QStringLiteral(R"({"type":"computer.status","task":"t","step":3,"maxSteps":20,"label":"Clicking","state":"acting"})"),
            ComputerEvent{ComputerStatus(QStringLiteral("t"), 3, 20, QStringLiteral("Clicking"), ComputerTaskState::acting)}},
        {QStringLiteral(R"({"type":"computer.status","task":1,"step":2.5,"state":"ACTING"})"),
            ComputerEvent{ComputerStatus(QString(), 0, 0, QString())}},
        {QStringLiteral(R"({"type":"computer.status","label":"%1"})").arg(longLabel),
            ComputerEvent{ComputerStatus(QString(), 0, 0, QString(79, QLatin1Char('a')) + QString::fromUtf8("👍"))}},
        {QStringLiteral(R"({"type":"agent.tool"})"), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(server(c.text.toUtf8().constData()).computerEvent(), c.expected) << c.text.toStdString();
    }
}

TEST(ServerMessage, ServerEventsFromUnknownTypes)
{
    const struct {
        const char* text;
        std::optional<ServerEvent> expected;
    } cases[] = {
        {R"({"type":"agent.tool","task":"t","id":"i","name":"open_url","label":"Opening","runsOn":"mac","status":"running"})",
            ServerEvent{ServerEvent::AgentTool{QStringLiteral("t"), QStringLiteral("i"), QStringLiteral("open_url"),
                QStringLiteral("Opening"), QStringLiteral("mac"), QStringLiteral("running")}}},
        {R"({"type":"pet.react","task":"t","gesture":"purr"})",
            ServerEvent{ServerEvent::PetReact{QStringLiteral("t"), QStringLiteral("purr")}}},
        {R"({"type":"task.finished","task":"t","status":"ok","conversation":"c","code":7})",
            ServerEvent{ServerEvent::TaskFinished{QStringLiteral("t"), QStringLiteral("ok"), QStringLiteral("c"),
                std::nullopt}}},
        {R"({"type":"reminders.changed","reason":"added"})",
            ServerEvent{ServerEvent::RemindersChanged{QStringLiteral("added")}}},
        {R"({"type":"schedule.result","schedule":"s","run":"r","name":"n","status":"ok","reason":5,"summary":"done"})",
            ServerEvent{ServerEvent::ScheduleResult{QStringLiteral("s"), QStringLiteral("r"), QStringLiteral("n"),
                QStringLiteral("ok"), std::nullopt, QStringLiteral("done"), std::nullopt}}},
        {R"({"type":"notion.sync","status":"ok","changed":3.9,"lastSyncAt":"2026-03-01T10:20:30Z"})",
            ServerEvent{ServerEvent::NotionSync{QStringLiteral("ok"), 3, QStringLiteral("2026-03-01T10:20:30Z"),
                std::nullopt}}},
        {R"({"type":"notion.sync","changed":"3"})", ServerEvent{ServerEvent::NotionSync{}}},
        {R"({"type":"devices.state","macOnline":true})", ServerEvent{ServerEvent::DevicesState{true}}},
        {R"({"type":"devices.state","macOnline":1})", ServerEvent{ServerEvent::DevicesState{false}}},
        {R"({"type":"schedules.changed"})", ServerEvent{ServerEvent::SchedulesChanged{}}},
        {R"({"type":"computer.status"})", std::nullopt},
        {R"({"type":"something.new"})", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(server(c.text).event(), c.expected) << c.text;
    }
}

} // namespace
} // namespace nemi
