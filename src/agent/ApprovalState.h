#pragma once

#include "core/agent/ApprovalCard.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

namespace nemi {

// The observable model of one approval card, shared by the card's view and
// the approval controller. Its times are on the monotonic clock of `Timers`.
class ApprovalState : public QObject {
    Q_OBJECT

public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // The sentence is made from the preview once; the preview itself is the
    // card's details. The deadline is now plus the time-out in seconds.
    ApprovalState(ApprovalTier tier, const QString& preview, double timeoutSeconds, TimePoint now,
        QObject* parent = nullptr);

    // Shown (and spoken) when approve was pressed without a real click.
    static QString clickNoticeText() { return QStringLiteral("That needs a real mouse click. Nothing was approved."); }

    ApprovalTier tier() const { return tier_; }
    const QString& sentence() const { return sentence_; }
    const QString& details() const { return details_; }
    TimePoint deadline() const { return deadline_; }
    // The time-out in seconds.
    double total() const { return total_; }

    bool detailsOpen() const { return detailsOpen_; }
    void setDetailsOpen(bool open);

    std::optional<ApprovalOutcome> outcome() const { return outcome_; }
    // A card is answered once: false, and nothing changes, when it already was.
    bool setOutcome(ApprovalOutcome outcome);

    // Raised by one for every request to move focus to the card.
    int focusRequests() const { return focusRequests_; }
    void requestFocus();

    // Why the last press on Approve approved nothing, once one did.
    std::optional<QString> clickNotice() const { return clickNotice_; }
    // Shows why on an unanswered card; false when the card was answered
    // already (nothing then is shown).
    bool showClickNotice(const QString& why);

Q_SIGNALS:
    void detailsOpenChanged(bool open);
    void outcomeChanged(nemi::ApprovalOutcome outcome);
    void focusRequestsChanged(int requests);
    void clickNoticeChanged(const QString& notice);

private:
    ApprovalTier tier_;
    QString sentence_;
    QString details_;
    TimePoint deadline_;
    double total_ = 0;
    bool detailsOpen_ = false;
    std::optional<ApprovalOutcome> outcome_;
    int focusRequests_ = 0;
    std::optional<QString> clickNotice_;
};

} // namespace nemi
