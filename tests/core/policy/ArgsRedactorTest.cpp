#include "core/policy/ArgsRedactor.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace nemi {
namespace {

using namespace Qt::Literals::StringLiterals;
using Move = ArgsRedactor::Move;

const ArgsRedactor redactor(u"install-salt"_s);

JSONObject redactorArgs(std::initializer_list<std::pair<QString, JSONValue>> pairs)
{
    JSONObject object;
    for (const auto& [key, value] : pairs) {
        object.insert_or_assign(key, value);
    }
    return object;
}

JSONValue redactorMove(const QString& from, const QString& to)
{
    return JSONValue(redactorArgs({{u"from"_s, from}, {u"to"_s, to}}));
}

QString hidden(const QString& text)
{
    return u'<' + redactor.fingerprint(text) + u'>';
}

TEST(ArgsRedactor, FingerprintIsSha256OfSaltNulAndText)
{
    // Digests worked out apart from the code: the first four bytes of
    // SHA-256 over the UTF-8 of "install-salt", U+0000 and the text.
    EXPECT_EQ(redactor.fingerprint(u"hello"), u"len=5 sha=9bf82fd2"_s);
    EXPECT_EQ(redactor.fingerprint(u"hunter2"), u"len=7 sha=261aaf34"_s);
    // The length counts scalars: the cat face is one, not two UTF-16 units.
    EXPECT_EQ(redactor.fingerprint(u"\U0001F431 caf\u00e9"), u"len=6 sha=bba4002a"_s);
    EXPECT_EQ(ArgsRedactor(u"other-salt"_s).fingerprint(u"hello"), u"len=5 sha=7c4546b1"_s);
}

TEST(ArgsRedactor, TypedTextIsFingerprintedPerInstall)
{
    const JSONObject typed = redactorArgs({{u"action"_s, u"type"_s}, {u"text"_s, u"hello"_s}});
    const QString line = redactor.summary(u"computer", typed);
    EXPECT_EQ(line, u"action=type text=<len=5 sha=9bf82fd2>"_s);
    EXPECT_EQ(redactor.summary(u"computer", typed), line);
    EXPECT_NE(ArgsRedactor(u"other-salt"_s).summary(u"computer", typed), line);
    EXPECT_FALSE(line.contains(u"hello"));
}

TEST(ArgsRedactor, SecretTextByToolActionAndKey)
{
    const QString longText(300, u'x');
    const struct {
        const char* name;
        QString tool;
        JSONObject args;
        QString line;
    } cases[] = {
        {"a chord stays readable", u"computer"_s,
            redactorArgs({{u"action"_s, u"key"_s}, {u"text"_s, u"cmd+shift+t"_s}}), u"action=key text=cmd+shift+t"_s},
        {"one key is one typed letter", u"computer"_s, redactorArgs({{u"action"_s, u"key"_s}, {u"text"_s, u"a"_s}}),
            u"action=key text="_s + hidden(u"a"_s)},
        {"one held key likewise", u"computer"_s, redactorArgs({{u"action"_s, u"hold_key"_s}, {u"text"_s, u"\u00e9"_s}}),
            u"action=hold_key text="_s + hidden(u"\u00e9"_s)},
        {"a held chord", u"computer"_s, redactorArgs({{u"action"_s, u"hold_key"_s}, {u"text"_s, u"shift"_s}}),
            u"action=hold_key text=shift"_s},
        {"other actions' text is readable", u"computer"_s,
            redactorArgs({{u"action"_s, u"left_mouse_down"_s}, {u"text"_s, u"ctrl"_s}}),
            u"action=left_mouse_down text=ctrl"_s},
        {"an action that is not a string counts as none", u"computer"_s,
            redactorArgs({{u"action"_s, 3}, {u"text"_s, u"hi"_s}}), u"action=3.0 text="_s + hidden(u"hi"_s)},
        {"pasted text of any length", u"paste_text"_s, redactorArgs({{u"action"_s, u"key"_s}, {u"text"_s, longText}}),
            u"action=key text="_s + hidden(longText)},
        {"text without an action, any tool", u"youtube_search"_s, redactorArgs({{u"text"_s, u"cats"_s}}),
            u"text="_s + hidden(u"cats"_s)},
        {"mail body and subject", u"compose_email_draft"_s,
            redactorArgs({{u"body"_s, u"Hi Ann"_s}, {u"subject"_s, u"Rent"_s}, {u"to"_s, u"ann@example.com"_s}}),
            u"body="_s + hidden(u"Hi Ann"_s) + u" subject="_s + hidden(u"Rent"_s) + u" to=ann@example.com"_s},
        // Password-like keys, in any case and inside longer names.
        {"a password", u"enter_password"_s, redactorArgs({{u"password"_s, u"hunter2"_s}, {u"field"_s, u"Password"_s}}),
            u"field=Password password=<len=7 sha=261aaf34>"_s},
        {"secret and token keys", u"browser"_s,
            redactorArgs({{u"client_secret"_s, u"s3"_s}, {u"Access_Token"_s, u"t0k"_s}, {u"NewPasswd"_s, u"p"_s}}),
            u"Access_Token="_s + hidden(u"t0k"_s) + u" NewPasswd="_s + hidden(u"p"_s) + u" client_secret="_s
                + hidden(u"s3"_s)},
        {"short password keys are whole names", u"browser"_s,
            redactorArgs({{u"PIN"_s, u"1234"_s}, {u"pwd"_s, u"x"_s}, {u"otp"_s, u"998877"_s}, {u"pinned"_s, u"yes"_s},
                {u"option"_s, u"b"_s}}),
            u"PIN="_s + hidden(u"1234"_s) + u" option=b otp="_s + hidden(u"998877"_s) + u" pinned=yes pwd="_s
                + hidden(u"x"_s)},
        {"passphrase and passcode", u"browser"_s,
            redactorArgs({{u"wifi_passphrase"_s, u"a b"_s}, {u"passcode"_s, u"12"_s}}),
            u"passcode="_s + hidden(u"12"_s) + u" wifi_passphrase="_s + hidden(u"a b"_s)},
        // A number where a secret string would stand is as secret.
        {"a PIN sent as a number", u"enter_password"_s, redactorArgs({{u"pin"_s, 4711}}),
            u"pin="_s + hidden(u"4711.0"_s)},
        {"every string of an array under a secret key", u"browser"_s,
            redactorArgs({{u"tokens"_s, JSONArray{u"a1"_s, u"b2"_s}}}),
            u"tokens=["_s + hidden(u"a1"_s) + u',' + hidden(u"b2"_s) + u']'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(redactor.summary(c.tool, c.args), c.line) << c.name;
    }
}

TEST(ArgsRedactor, PlainValuesByKind)
{
    const QString letters150 = QString(150, u'a');
    const struct {
        const char* name;
        JSONValue value;
        QString text;
    } cases[] = {
        {"a whole number", 2, u"2.0"_s},
        {"a fraction", 0.25, u"0.25"_s},
        {"true", true, u"true"_s},
        {"false", false, u"false"_s},
        {"null", JSONValue(), u"null"_s},
        {"an object", JSONValue(redactorArgs({{u"a"_s, 1}})), u"{...}"_s},
        {"an array", JSONArray{u"x"_s, u"y"_s}, u"[x,y]"_s},
        {"an array of kinds", JSONArray{1, JSONValue(), JSONArray{}, JSONValue(JSONObject{})},
            u"[1.0,null,[],{...}]"_s},
        {"150 letters", letters150, QString(100, u'a') + u"\u2026"_s},
        {"100 letters stay whole", QString(100, u'a'), QString(100, u'a')},
        // Scalars are counted, so a pair of UTF-16 units is never split.
        {"101 cats", QString(u"\U0001F431"_s).repeated(101), QString(u"\U0001F431"_s).repeated(100) + u"\u2026"_s},
        {"a long array", JSONArray(60, JSONValue(u"ab"_s)), u"["_s + QString(u"ab,"_s).repeated(33) + u"\u2026"_s},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(redactor.summary(u"pet_react", redactorArgs({{u"names"_s, c.value}})), u"names="_s + c.text)
            << c.name;
    }
}

TEST(ArgsRedactor, EveryLineBreakBecomesASpace)
{
    const QString breaks = u"a\nb\rc\u000Bd\u000Ce\u0085f\u2028g\u2029h"_s;
    EXPECT_EQ(redactor.summary(u"pet_react", redactorArgs({{u"note"_s, breaks}})), u"note=a b c d e f g h"_s);
    EXPECT_EQ(redactor.summary(u"pet_react", redactorArgs({{u"line\u2028two"_s, u"x"_s}})), u"line two=x"_s);
    const QString link = redactor.summary(u"open_url", redactorArgs({{u"url"_s, u"https://example.com/a\u2029b"_s}}));
    EXPECT_EQ(link, u"url=https://example.com/a b"_s);
    const QString moved = redactor.summary(
        u"move_files", redactorArgs({{u"moves"_s, JSONArray{redactorMove(u"~/a\nb"_s, u"~/x\u2028y"_s)}}}));
    EXPECT_EQ(moved, u"moves=1 file: a b \u2192 ~/x y"_s);
}

TEST(ArgsRedactor, SummaryIsInCodePointOrderOfKeys)
{
    // U+FF5E sorts before U+1F431 by code point, though its UTF-16 unit is
    // the larger one.
    const JSONObject object = redactorArgs(
        {{u"b"_s, 1}, {u"a"_s, 2}, {u"Z"_s, 3}, {u"\U0001F431"_s, 4}, {u"\uFF5E"_s, 5}});
    EXPECT_EQ(redactor.summary(u"pet_react", object), u"Z=3.0 a=2.0 b=1.0 \uFF5E=5.0 \U0001F431=4.0"_s);
    EXPECT_EQ(redactor.summary(u"pet_react", {}), QString());
    const auto redacted = redactor.redact(u"pet_react", object);
    EXPECT_EQ(redacted.size(), object.size());
    EXPECT_EQ(redacted.at(u"a"_s), u"2.0"_s);
}

TEST(ArgsRedactor, LinksLoseQueriesAndCredentials)
{
    const struct {
        QString link;
        QString shown;
    } cases[] = {
        {u"https://example.com/reset?token=abc123"_s, u"https://example.com/reset?\u2026(12 chars)"_s},
        {u"https://example.com/a#frag"_s, u"https://example.com/a?\u2026(4 chars)"_s},
        {u"https://example.com/a?"_s, u"https://example.com/a?\u2026(0 chars)"_s},
        {u"https://example.com/?q=\U0001F431\U0001F431"_s, u"https://example.com/?\u2026(4 chars)"_s},
        {u"https://example.com/page"_s, u"https://example.com/page"_s},
        // The user name and password go, up to the authority's last "@".
        {u"https://ann:pw@host/p?k=v"_s, u"https://\u2026@host/p?\u2026(3 chars)"_s},
        {u"https://ann:p@ss@host"_s, u"https://\u2026@host"_s},
        {u"HTTPS:\\\\ann:pw@host/"_s, u"HTTPS:\\\\\u2026@host/"_s},
        {u"https:ann:pw@host/"_s, u"https:\u2026@host/"_s},
        {u" wss:ann@host"_s, u" wss:\u2026@host"_s},
        {u"ftp://ann:pw@files.example.com/x"_s, u"ftp://\u2026@files.example.com/x"_s},
        // A "?" or "#" in a password hides with it, and with it what a
        // browser would read as the host.
        {u"https://ann:hun?x@host"_s, u"https://\u2026?\u2026(6 chars)"_s},
        {u"https://ann:hun#x@host/p?k=v"_s, u"https://\u2026?\u2026(12 chars)"_s},
        {u"https://ann:a?b#c@d@host/"_s, u"https://\u2026?\u2026(11 chars)"_s},
        {u"https://example.com?to=ann@example.com"_s, u"https://\u2026?\u2026(18 chars)"_s},
        // So does a "/" or "\\" in a password: the login runs to the last "@".
        {u"https://ann:a/b@host"_s, u"https://\u2026/\u2026(6 chars)"_s},
        {u"https://ann:a\\b@host/p"_s, u"https://\u2026\\\u2026(8 chars)"_s},
        {u"https://ann:a/b/c@host/p?k=v"_s, u"https://\u2026/\u2026(14 chars)"_s},
        {u"https://ann:a/b@host/x?to=c@d.org"_s, u"https://\u2026/\u2026(19 chars)"_s},
        // A port is no password.
        {u"http://localhost:3000/invite?to=ann@example.com"_s, u"http://localhost:3000/invite?\u2026(18 chars)"_s},
        // An "@" after the authority is part of the path.
        {u"https://example.com/@ann"_s, u"https://example.com/@ann"_s},
        {u"https://example.com/x?to=ann@example.com"_s, u"https://example.com/x?\u2026(18 chars)"_s},
        // A mail address is not a login.
        {u"mailto:ann@example.com"_s, u"mailto:ann@example.com"_s},
        {u"not a link"_s, u"not a link"_s},
        {u"https://example.com/"_s + QString(120, u'p') + u"?q=1"_s,
            u"https://example.com/"_s + QString(80, u'p') + u"\u2026?\u2026(3 chars)"_s},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ArgsRedactor::stripQuery(c.link), c.shown) << c.link.toStdString();
    }
    const QString line = redactor.summary(u"open_url", redactorArgs({{u"url"_s, u"https://ann:pw@host/p?k=v"_s}}));
    EXPECT_EQ(line, u"url=https://\u2026@host/p?\u2026(3 chars)"_s);
    EXPECT_FALSE(line.contains(u"ann"));
    EXPECT_FALSE(line.contains(u"pw"));
    for (const QString& link : {u"https://ann:hun?x@host"_s, u"https://ann:hun#x@host/"_s, u"https://ann:hun/x@host"_s,
             u"https://ann:hun\\x@host"_s}) {
        const QString logged = redactor.summary(u"open_url", redactorArgs({{u"url"_s, link}}));
        EXPECT_FALSE(logged.contains(u"ann") || logged.contains(u"hun")) << logged.toStdString();
    }
}

TEST(ArgsRedactor, MovesAreReadOnlyFromCleanLists)
{
    EXPECT_EQ(ArgsRedactor::moves({redactorMove(u"a"_s, u"b"_s), redactorMove(u""_s, u" "_s)}),
        (std::vector<Move>{{u"a"_s, u"b"_s}, {u""_s, u" "_s}}));
    EXPECT_EQ(ArgsRedactor::moves({}), std::vector<Move>{});
    const std::pair<const char*, JSONArray> unclean[] = {
        {"a plain string", {redactorMove(u"a"_s, u"b"_s), JSONValue(u"c"_s)}},
        {"a number as the destination", {JSONValue(redactorArgs({{u"from"_s, u"a"_s}, {u"to"_s, 2}}))}},
        {"no destination", {JSONValue(redactorArgs({{u"from"_s, u"a"_s}}))}},
    };
    for (const auto& [name, list] : unclean) {
        EXPECT_EQ(ArgsRedactor::moves(list), std::nullopt) << name;
    }
    // Such a list is shown as a plain array.
    EXPECT_EQ(
        redactor.summary(u"move_files", redactorArgs({{u"moves"_s, JSONArray{JSONValue(u"c"_s)}}})), u"moves=[c]"_s);
    EXPECT_EQ(redactor.summary(u"move_files", redactorArgs({{u"moves"_s, JSONArray{redactorMove(u"a"_s, u"b"_s), 7}}})),
        u"moves=[{...},7.0]"_s);
}

TEST(ArgsRedactor, MoveSummaries)
{
    const auto many = [](int count, const QString& place) {
        std::vector<Move> list;
        for (int index = 1; index <= count; ++index) {
            list.push_back({u"~/f"_s + QString::number(index), place});
        }
        return list;
    };
    const auto inPlaces = [](int count) {
        std::vector<Move> list;
        for (int index = 1; index <= count; ++index) {
            list.push_back({u"~/f"_s + QString::number(index), u"~/d"_s + QString::number(index)});
        }
        return list;
    };
    std::vector<Move> eightToSeven = inPlaces(7);
    eightToSeven.push_back({u"~/g"_s, u"~/d7"_s});
    const QString longName = QString(45, u'n');
    const QString longPlace = u"/"_s + QString(30, u'a') + u"/"_s + QString(40, u'b');
    const struct {
        const char* name;
        std::vector<Move> moves;
        QString summary;
    } cases[] = {
        {"grouped by place in first-seen order",
            {{u"~/a.txt"_s, u"~/Documents"_s}, {u"~/Desktop/c.txt"_s, u"~/Desktop/c.txt"_s},
                {u"/tmp/b.txt"_s, u"~/Documents"_s}},
            u"3 files: a.txt, b.txt \u2192 ~/Documents; c.txt \u2192 ~/Desktop/"_s},
        {"one file", {{u"~/a.txt"_s, u"~/Docs/"_s}}, u"1 file: a.txt \u2192 ~/Docs/"_s},
        {"nothing", {}, u"0 files: "_s},
        {"a destination naming the file with no folder", {{u"~/c.txt"_s, u"c.txt"_s}}, u"1 file: c.txt \u2192 ~/"_s},
        {"a destination naming another file is the place", {{u"~/c.txt"_s, u"~/d.txt"_s}},
            u"1 file: c.txt \u2192 ~/d.txt"_s},
        {"blank source and destination", {{u"  "_s, u"\n"_s}}, u"1 file: (blank) \u2192 (blank)"_s},
        {"a folder moved by its path with a slash", {{u" ~/Photos/ "_s, u"~/Backup"_s}},
            u"1 file: ~/Photos/ \u2192 ~/Backup"_s},
        {"more than five names in a place", many(7, u"~/Box"_s),
            u"7 files: f1, f2, f3, f4, f5 and 2 more \u2192 ~/Box"_s},
        {"seven places", inPlaces(7),
            u"7 files: f1 \u2192 ~/d1; f2 \u2192 ~/d2; f3 \u2192 ~/d3; f4 \u2192 ~/d4; f5 \u2192 ~/d5; "
            u"f6 \u2192 ~/d6; and 1 more file to 1 other place"_s},
        {"eight files in seven places", eightToSeven,
            u"8 files: f1 \u2192 ~/d1; f2 \u2192 ~/d2; f3 \u2192 ~/d3; f4 \u2192 ~/d4; f5 \u2192 ~/d5; "
            u"f6 \u2192 ~/d6; and 2 more files to 1 other place"_s},
        {"long names and places are cut", {{longName, longPlace}},
            u"1 file: "_s + QString(40, u'n') + u"\u2026 \u2192 \u2026"_s + QString(19, u'a') + u"/"_s
                + QString(40, u'b')},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ArgsRedactor::summary(c.moves), c.summary) << c.name;
    }
    std::vector<Move> nine = inPlaces(9);
    EXPECT_TRUE(ArgsRedactor::summary(nine).endsWith(u"; and 3 more files to 3 other places"));
}

TEST(ArgsRedactor, MovesArgumentIsSummedUp)
{
    const JSONObject call = redactorArgs({{u"moves"_s,
        JSONArray{redactorMove(u"~/a.txt"_s, u"~/Documents"_s), redactorMove(u"~/b.txt"_s, u"~/Documents"_s),
            redactorMove(u"~/c.txt"_s, u"~/Desktop/c.txt"_s)}}});
    EXPECT_EQ(redactor.summary(u"move_files", call),
        u"moves=3 files: a.txt, b.txt \u2192 ~/Documents; c.txt \u2192 ~/Desktop/"_s);
    // Only under "moves": the same list under another key is a plain array.
    EXPECT_EQ(redactor.summary(u"move_files", redactorArgs({{u"list"_s, JSONArray{redactorMove(u"a"_s, u"b"_s)}}})),
        u"list=[{...}]"_s);
    EXPECT_EQ(redactor.summary(u"move_files", redactorArgs({{u"moves"_s, JSONArray{}}})), u"moves=0 files: "_s);
}

} // namespace
} // namespace nemi
