#include "core/system/FocusGuard.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

using FocusGuard::Verdict;

AppContext app(std::optional<QString> id, std::optional<std::int32_t> pid)
{
    return AppContext{std::move(id), pid, std::nullopt};
}

TEST(FocusGuard, ComparesProcessesWhenBothHaveOneElseIdsIgnoringCase)
{
    const QString mail = QStringLiteral("org.gnome.Evolution");
    struct Case {
        const char* what;
        std::optional<AppContext> observed;
        std::optional<AppContext> current;
        Verdict verdict;
    };
    const Case cases[] = {
        {"no screenshot yet", std::nullopt, std::nullopt, Verdict::unchanged},
        {"no screenshot yet, an app in front", std::nullopt, app(mail, 10), Verdict::unchanged},
        {"nothing in front now", app(mail, 10), std::nullopt, Verdict::changed},
        {"the same process", app(mail, 10), app(mail, 10), Verdict::unchanged},
        {"relaunched: same id, new process", app(mail, 10), app(mail, 11), Verdict::changed},
        {"another app in the same process id", app(mail, 10), app(QStringLiteral("firefox"), 10),
            Verdict::unchanged},
        {"seen once without a process", app(mail, std::nullopt), app(mail, 11), Verdict::unchanged},
        {"ids differing only in case", app(QStringLiteral("ORG.GNOME.EVOLUTION"), std::nullopt), app(mail, 11),
            Verdict::unchanged},
        {"another id", app(mail, std::nullopt), app(QStringLiteral("firefox"), 11), Verdict::changed},
        {"neither id nor process", app(std::nullopt, std::nullopt), app(std::nullopt, std::nullopt),
            Verdict::changed},
        {"one without an id", app(mail, std::nullopt), app(std::nullopt, 11), Verdict::changed},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FocusGuard::verify(c.observed, c.current), c.verdict) << c.what;
    }
    AppContext withHost = app(mail, 10);
    withHost.urlHost = QStringLiteral("bank.example");
    EXPECT_EQ(FocusGuard::verify(app(mail, 10), withHost), Verdict::unchanged) << "the page host plays no part";
}

} // namespace
} // namespace nemi
