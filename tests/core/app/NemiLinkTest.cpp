#include "core/app/NemiLink.h"
#include "core/app/SchemeHandlerEntry.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

TEST(NemiLink, TakesOnlyExactSchemeAndHostAndASafeCatID)
{
    struct Case {
        const char* text;
        std::optional<NemiLink::Kind> kind;
        const char* catID = "";
    };
    const Case cases[] = {
        {"nemi://auth?code=abc", NemiLink::Kind::auth},
        {"nemi://auth", NemiLink::Kind::auth},
        {"nemi://cat/abc", NemiLink::Kind::cat, "abc"},
        // Only the first segment names the cat.
        {"nemi://cat/a/b", NemiLink::Kind::cat, "a"},
        {"nemi://cat/caf%C3%A9?x=1", NemiLink::Kind::cat, "café"},
        // Scheme and host are compared as written.
        {"NEMI://cat/abc", std::nullopt},
        {"Nemi://auth?code=abc", std::nullopt},
        {"nemi://AUTH?code=abc", std::nullopt},
        {"nemi://Cat/abc", std::nullopt},
        {"nemi:cat/abc", std::nullopt},
        {"nemi://catalog/abc", std::nullopt},
        {"nemi://other/abc", std::nullopt},
        {"https://cat/abc", std::nullopt},
        {"", std::nullopt},
        // A cat without an id, or one that could step out of its folder.
        {"nemi://cat", std::nullopt},
        {"nemi://cat/", std::nullopt},
        {"nemi://cat//abc", std::nullopt},
        {"nemi://cat/..%2F", std::nullopt},
        {"nemi://cat/..", std::nullopt},
        {"nemi://cat/.hidden", std::nullopt},
        {"nemi://cat/a%2Fb", std::nullopt},
        {"nemi://cat/a%00b", std::nullopt},
        // Not a URL at all.
        {"nemi://cat/a b%zz", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto link = NemiLink::parse(QString::fromUtf8(c.text));
        ASSERT_EQ(link.has_value(), c.kind.has_value());
        if (link) {
            EXPECT_EQ(link->kind, *c.kind);
            EXPECT_EQ(link->catID, QString::fromUtf8(c.catID));
            EXPECT_EQ(link->url.toString(QUrl::FullyEncoded), QUrl(QString::fromUtf8(c.text)).toString(QUrl::FullyEncoded));
        }
    }
}

TEST(SchemeHandlerEntry, WritesTheProgramPathAsOneArgument)
{
    struct Case {
        const char* path;
        const char* exec;
    };
    const Case cases[] = {
        // A plain path goes bare, as simple desktops read it.
        {"/usr/bin/nemi", R"(Exec=/usr/bin/nemi %u)"},
        {"/opt/nemi-1.0/bin/nemi_app", R"(Exec=/opt/nemi-1.0/bin/nemi_app %u)"},
        {"/home/a b/nemi", R"(Exec="/home/a b/nemi" %u)"},
        // '"', '`', '$' and '\' are escaped inside the quotes, and the
        // backslash again for the key's value; '%' is doubled.
        {R"(/o"dd/$x`/%u/b\c)", R"(Exec="/o\\"dd/\\$x\\`/%%u/b\\\\c" %u)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto text = SchemeHandlerEntry::text(QString::fromUtf8(c.path));
        ASSERT_TRUE(text.has_value());
        EXPECT_TRUE(text->split(QLatin1Char('\n')).contains(QString::fromUtf8(c.exec))) << text->toStdString();
        EXPECT_TRUE(text->contains(QLatin1String("\nMimeType=x-scheme-handler/nemi;\n")));
    }
    EXPECT_FALSE(SchemeHandlerEntry::text(QStringLiteral("/tmp/a\nExec=evil")).has_value());
    EXPECT_FALSE(SchemeHandlerEntry::text(QString()).has_value());
}

} // namespace
} // namespace nemi
