#include "core/tools/ActionLogRows.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace nemi {
namespace {

ActionLogEntry row(const char* id, ActionLogPhase phase, std::optional<QString> call)
{
    ActionLogEntry entry;
    entry.id = QString::fromLatin1(id);
    entry.tool = QStringLiteral("computer");
    entry.decision = QStringLiteral("auto");
    entry.phase = phase;
    entry.call = std::move(call);
    return entry;
}

QStringList ids(const ActionLogRows& rows)
{
    QStringList out;
    for (const ActionLogEntry& entry : rows.rows()) {
        out.append(entry.id);
    }
    return out;
}

TEST(ActionLogRows, LaterRowsOfACallFoldIntoItsNewestRow)
{
    ActionLogRows rows(10);
    rows.merge(row("old", ActionLogPhase::before, QStringLiteral("c1")));
    ActionLogEntry before = row("b1", ActionLogPhase::before, QStringLiteral("c1"));
    before.tier = 1;
    before.guardReason = QStringLiteral("x");
    before.outcome = QStringLiteral("ok");
    before.app = QStringLiteral("org.mozilla.firefox"); // in front when the call came
    rows.merge(before);

    ActionLogEntry guarded = row("g1", ActionLogPhase::guarded, QStringLiteral("c1"));
    guarded.decision = QStringLiteral("approve");
    guarded.app = QStringLiteral("xedit"); // the app the step reached
    guarded.tier = std::nullopt; // absent values replace too
    guarded.guardReason = QStringLiteral("commit_action");
    guarded.outcome = QStringLiteral("failed"); // not a guarded row's to set
    rows.merge(guarded);

    ActionLogEntry after = row("a1", ActionLogPhase::after, QStringLiteral("c1"));
    after.decision = QStringLiteral("deny"); // not an after row's to set
    after.outcome = QStringLiteral("denied");
    after.durationMs = 40;
    rows.merge(after);

    ASSERT_EQ(ids(rows), (QStringList{QStringLiteral("b1"), QStringLiteral("old")}));
    const ActionLogEntry& merged = rows.rows().front();
    EXPECT_EQ(merged.decision, QStringLiteral("approve"));
    EXPECT_EQ(merged.app, QStringLiteral("xedit"));
    EXPECT_EQ(merged.tier, std::nullopt);
    EXPECT_EQ(merged.guardReason, QStringLiteral("commit_action"));
    EXPECT_EQ(merged.outcome, QStringLiteral("denied"));
    EXPECT_EQ(merged.durationMs, 40);
    EXPECT_EQ(rows.rows().back().outcome, std::nullopt);
    EXPECT_EQ(rows.rowOfCall(QStringLiteral("c1")), &merged);
}

TEST(ActionLogRows, RowsWithoutACallToFoldIntoStandAloneOrAreDropped)
{
    ActionLogRows rows(10);
    rows.merge(row("b1", ActionLogPhase::before, QStringLiteral("c1")));
    rows.merge(row("g-unknown", ActionLogPhase::guarded, QStringLiteral("c2")));
    rows.merge(row("g-none", ActionLogPhase::guarded, std::nullopt));
    rows.merge(row("a-unknown", ActionLogPhase::after, QStringLiteral("C1"))); // ids compare exactly
    rows.merge(row("a-none", ActionLogPhase::after, std::nullopt));
    EXPECT_EQ(ids(rows), (QStringList{QStringLiteral("a-none"), QStringLiteral("a-unknown"), QStringLiteral("b1")}));
}

TEST(ActionLogRows, KeepsTheNewestRowsUpToTheLimit)
{
    ActionLogRows rows(200);
    for (int i = 0; i < 201; ++i) {
        rows.merge(row(QByteArray::number(i).constData(), ActionLogPhase::before, QString::number(i)));
    }
    ASSERT_EQ(rows.rows().size(), 200u);
    EXPECT_EQ(rows.rows().front().id, QStringLiteral("200"));
    EXPECT_EQ(rows.rows().back().id, QStringLiteral("1"));

    // The call whose row was pushed out gets a row of its own for its end.
    rows.merge(row("end0", ActionLogPhase::after, QStringLiteral("0")));
    EXPECT_EQ(rows.rows().front().id, QStringLiteral("end0"));
    EXPECT_EQ(rows.rows().size(), 200u);

    ActionLogRows none(0);
    none.merge(row("b", ActionLogPhase::before, std::nullopt));
    EXPECT_TRUE(none.rows().empty());
}

} // namespace
} // namespace nemi
