#include "core/policy/HostRules.h"

#include "support/TestText.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

using nemi::test::q;

ParsedURL parsed(const char* utf8)
{
    const auto url = HostRules::parse(q(utf8));
    EXPECT_TRUE(url.has_value()) << utf8;
    return url.value_or(ParsedURL{});
}

TEST(HostRules, NormalizesHosts)
{
    const struct {
        const char* host;
        const char* normalized;
    } cases[] = {
        {"  WWW.Example.COM.. ", "example.com"},
        {"www.example.com", "example.com"},
        {"www.com", "www.com"},
        {"wwwexample.com", "wwwexample.com"},
        {"\tmail.example.com\n", "mail.example.com"},
        {"", ""},
        {"  ", ""},
        {"...", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HostRules::normalize(q(c.host)), q(c.normalized)) << c.host;
    }
}

TEST(HostRules, RefusesTextsWithoutAScheme)
{
    for (const char* bad : {"", "example.com", ":foo", "1http://example.com", "ht tp://example.com", "h_t://x",
             "\u00E9://x"}) {
        EXPECT_FALSE(HostRules::parse(q(bad)).has_value()) << bad;
    }
}

TEST(HostRules, ReadsEveryFieldOfAUrl)
{
    ParsedURL expected;
    expected.scheme = QStringLiteral("http");
    expected.host = QStringLiteral("host");
    expected.hasUserInfo = true;
    expected.path = QStringLiteral("/a/r.PDF");
    expected.query = QStringLiteral("q=1");
    expected.length = 38;
    const ParsedURL url = parsed("http://user:pw@HOST:8080/a/r.PDF?q=1#f");
    EXPECT_EQ(url, expected);
    EXPECT_TRUE(url.isWeb());
    EXPECT_EQ(url.pathExtension(), QStringLiteral("pdf"));

    ParsedURL mail;
    mail.scheme = QStringLiteral("mailto");
    mail.path = QStringLiteral("someone@example.com");
    mail.query = QStringLiteral("subject=Hi");
    mail.length = 37;
    EXPECT_EQ(parsed("MAILTO:someone@example.com?subject=Hi"), mail);
}

TEST(HostRules, FlagsDisguisedLinks)
{
    const struct {
        const char* url;
        std::optional<QString> host;
        bool obfuscated;
        QString path;
    } cases[] = {
        {"https://example.com/a", QStringLiteral("example.com"), false, QStringLiteral("/a")},
        {"http:/example.com/a", QStringLiteral("example.com"), true, QStringLiteral("/a")},
        {"http:///example.com", QStringLiteral("example.com"), true, QString()},
        {"http:example.com", QStringLiteral("example.com"), true, QString()},
        {"http:\\\\example.com\\a", QStringLiteral("example.com"), true, QStringLiteral("\\a")},
        {"https://exa\tmple.com/", QStringLiteral("example.com"), true, QStringLiteral("/")},
        {"https://example.com/a\nb", QStringLiteral("example.com"), true, QStringLiteral("/ab")},
        {"\t https://example.com/ \n", QStringLiteral("example.com"), false, QStringLiteral("/")},
        {"https://example.com/a\\b", QStringLiteral("example.com"), true, QStringLiteral("/a\\b")},
        {"foo:/example.com", std::nullopt, false, QStringLiteral("/example.com")},
        {"foo:\\\\example.com\\a", std::nullopt, false, QStringLiteral("\\\\example.com\\a")},
        {"foo://exa\tmple.com\\a/b", QStringLiteral("example.com\\a"), false, QStringLiteral("/b")},
        {"file:///x/y", std::nullopt, false, QStringLiteral("/x/y")},
        {"file:/x", std::nullopt, false, QStringLiteral("/x")},
        {"file://server/share", QStringLiteral("server"), false, QStringLiteral("/share")},
        {"file:x\\y", std::nullopt, true, QStringLiteral("x\\y")},
    };
    for (const auto& c : cases) {
        const ParsedURL url = parsed(c.url);
        EXPECT_EQ(url.host, c.host) << c.url;
        EXPECT_EQ(url.isObfuscated, c.obfuscated) << c.url;
        EXPECT_EQ(url.path, c.path) << c.url;
    }
}

TEST(HostRules, ClassifiesHostForms)
{
    const struct {
        const char* url;
        std::optional<QString> host;
        bool ip;
        bool international;
        bool encoded;
    } cases[] = {
        {"http://[::1]:80/", QStringLiteral("[::1]"), true, false, false},
        {"http://[::1", QStringLiteral("[::1"), true, false, false},
        {"http://0x7f000001/", QStringLiteral("0x7f000001"), true, false, false},
        {"http://0X7F000001/", QStringLiteral("0x7f000001"), true, false, false},
        {"http://0x\uFF17\uFF26000001/", q("0x\uFF17\uFF46000001"), true, true, false},
        {"http://10.0.0.1/", QStringLiteral("10.0.0.1"), true, false, false},
        {"http://10.0.0.1:8080/", QStringLiteral("10.0.0.1"), true, false, false},
        {"http://2130706433/", QStringLiteral("2130706433"), true, false, false},
        {"http://10.0.0.1./", QStringLiteral("10.0.0.1"), false, false, false},
        {"http://10.0.0.x/", QStringLiteral("10.0.0.x"), false, false, false},
        {"http://xn--80ak6aa92e.com/", QStringLiteral("xn--80ak6aa92e.com"), false, true, false},
        {"http://XN--80AK6AA92E.com/", QStringLiteral("xn--80ak6aa92e.com"), false, true, false},
        {"http://\u0430pple.com/", q("\u0430pple.com"), false, true, false},
        {"http://ex%61mple.com/", QStringLiteral("ex%61mple.com"), false, false, true},
        {"http://example.com:80a/", QStringLiteral("example.com:80a"), false, false, false},
        {"http://user@/", std::nullopt, false, false, false},
        {"http://a@b@example.com/", QStringLiteral("example.com"), false, false, false},
    };
    for (const auto& c : cases) {
        const ParsedURL url = parsed(c.url);
        EXPECT_EQ(url.host, c.host) << c.url;
        EXPECT_EQ(url.isIPAddress, c.ip) << c.url;
        EXPECT_EQ(url.isInternational, c.international) << c.url;
        EXPECT_EQ(url.hasEncodedHost, c.encoded) << c.url;
    }
}

TEST(HostRules, CountsLengthAndReadsPathExtensions)
{
    EXPECT_EQ(parsed("  http://a.b").length, 12);
    EXPECT_EQ(parsed("http://a.b/\U0001F600").length, 12); // one scalar, two UTF-16 units
    const struct {
        const char* url;
        std::optional<QString> extension;
    } cases[] = {
        {"http://a.b/x/archive.tar.GZ", QStringLiteral("gz")},
        {"http://a.b/dir.d/", QStringLiteral("d")},
        {"http://a.b/.bashrc", std::nullopt},
        {"http://a.b/file.", std::nullopt},
        {"http://a.b/", std::nullopt},
        {"http://a.b", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parsed(c.url).pathExtension(), c.extension) << c.url;
    }
    EXPECT_FALSE(parsed("ftp://a.b").isWeb());
}

TEST(HostRules, FindsHostsNamedInText)
{
    const struct {
        const char* text;
        QSet<QString> hosts;
    } cases[] = {
        {"Compare example.com, (docs.example.org/guide) and v1.2 today",
            {QStringLiteral("example.com"), QStringLiteral("docs.example.org")}},
        {"Open \"https://WWW.Example.com/path?q#x\".", {QStringLiteral("example.com")}},
        {"send report.pdf and data.7z", {QStringLiteral("report.pdf")}},
        {"mail me@example.com or visit shop.example.co.uk!", {QStringLiteral("shop.example.co.uk")}},
        {"a..b, single, x.y, .com, exa_mple.com, caf\u00E9.com", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HostRules::namedHosts(q(c.text)), c.hosts) << c.text;
    }
}

TEST(HostRules, ClassifiesHosts)
{
    const struct {
        const char* host;
        bool checkout;
        bool messaging;
        bool sensitive;
    } cases[] = {
        {"checkout.stripe.com", true, false, false},
        {"pay.example.com", true, false, false},
        {"shop.checkout.example.com", true, false, false},
        {"  WWW.PayPal.com. ", true, false, true},
        {"notpaypal.com", false, false, false},
        {"checkout", false, false, false},
        {"mail.google.com", false, true, true},
        {"mail.example.com", false, true, true},
        {"team.slack.com", false, true, false},
        {"mail", false, false, false},
        {"mybank.example.com", false, false, true},
        {"example.bank", false, false, false},
        {"login.example.com", false, false, true},
        {"secure.chase.com", false, false, true},
        {"example.com", false, false, false},
        {"", false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HostRules::isCheckout(q(c.host)), c.checkout) << c.host;
        EXPECT_EQ(HostRules::isMessaging(q(c.host)), c.messaging) << c.host;
        EXPECT_EQ(HostRules::isSensitive(q(c.host)), c.sensitive) << c.host;
    }
}

} // namespace
} // namespace nemi
