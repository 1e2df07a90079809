#pragma once

#include "core/chat/ChatBarActivity.h"
#include "core/chat/ChatBarRow.h"

#include <QWidget>

#include <map>
#include <vector>

namespace nemi {

class DesignContext;
class RowView;

// The rows of the chat bar's card, oldest first, one view per row id: a row
// whose id stays keeps its view, and only rows whose text or flags changed
// are laid out again. Asked to, a row that comes grows in as it fades in and
// one that goes shrinks out where it stood (only fades, under reduced
// motion), on the card's spring.
class TranscriptView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 12;
    static constexpr int paddingX = 16;
    static constexpr int paddingY = 12;

    explicit TranscriptView(const DesignContext& design, QWidget* parent = nullptr);

    // How many rows had to be laid out again.
    int setRows(const std::vector<ChatBarRow>& rows, ChatBarActivity activity, bool animated = false);
    const std::vector<RowView*>& rowViews() const { return views_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    // A row grew on its own, its text shown in steps: taller now.
    void grew();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();
    void rowGrew(const RowView* view);

    const DesignContext& design_;
    std::vector<RowView*> views_;
    // Each row's height (-1 until measured) at the widths last asked, so an
    // unchanged row is not measured again. Two widths are kept: a scroller
    // measures its content at its own width and lays it out at its
    // viewport's, narrower by the scroll bar.
    mutable std::map<int, std::vector<int>> heights_;
};

} // namespace nemi
