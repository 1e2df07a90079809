#include "ui/chat/TranscriptView.h"

#include "ui/chat/RowView.h"
#include "ui/design/EntranceMotion.h"

#include <algorithm>
#include <map>
#include <optional>

namespace nemi {

TranscriptView::TranscriptView(const DesignContext& design, QWidget* parent) : QWidget(parent), design_(design)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int TranscriptView::setRows(const std::vector<ChatBarRow>& rows, ChatBarActivity activity, bool animated)
{
    std::map<QString, RowView*> kept;
    for (RowView* view : views_) {
        kept.emplace(view->row().id, view);
    }
    std::vector<RowView*> views;
    // Where each new row's height was before, if it still holds.
    std::vector<std::optional<std::size_t>> keptHeights;
    int laidOut = 0;
    for (const ChatBarRow& row : rows) {
        RowView* view = nullptr;
        const auto found = kept.find(row.id);
        if (found != kept.end()) {
            view = found->second;
            kept.erase(found);
        } else {
            view = new RowView(design_, this);
            connect(view, &RowView::grew, this, [this, view] { rowGrew(view); });
            view->show();
            if (animated) {
                EntranceMotion::bringIn(design_, *view, NemiMotion::settle);
            }
        }
        const auto before = std::ranges::find(views_, view);
        const bool changed = view->setRow(row, activity);
        if (changed) {
            ++laidOut;
        }
        keptHeights.push_back(!changed && before != views_.end()
                ? std::optional(static_cast<std::size_t>(before - views_.begin()))
                : std::nullopt);
        views.push_back(view);
    }
    for (const auto& [id, view] : kept) {
        if (animated) {
            EntranceMotion::retire(design_, view, NemiMotion::settle);
        } else {
            delete view;
        }
    }
    for (auto& [width, heights] : heights_) {
        std::vector<int> moved;
        for (const std::optional<std::size_t>& from : keptHeights) {
            moved.push_back(from ? heights[*from] : -1);
        }
        heights = std::move(moved);
    }
    views_ = std::move(views);
    layOut();
    return laidOut;
}

int TranscriptView::heightForWidth(int width) const
{
    if (!heights_.contains(width)) {
        if (heights_.size() >= 2) {
            heights_.clear();
        }
        heights_[width].assign(views_.size(), -1);
    }
    std::vector<int>& heights = heights_[width];
    const int inner = std::max(1, width - 2 * paddingX);
    int height = 2 * paddingY;
    for (std::size_t index = 0; index < views_.size(); ++index) {
        if (heights[index] < 0) {
            heights[index] = views_[index]->heightForWidth(inner);
        }
        height += heights[index];
    }
    if (!views_.empty()) {
        height += spacing * static_cast<int>(views_.size() - 1);
    }
    return height;
}

void TranscriptView::rowGrew(const RowView* view)
{
    const auto found = std::ranges::find(views_, view);
    if (found == views_.end()) {
        return;
    }
    const auto index = static_cast<std::size_t>(found - views_.begin());
    for (auto& [width, heights] : heights_) {
        heights[index] = -1;
    }
    layOut();
    Q_EMIT grew();
}

void TranscriptView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void TranscriptView::layOut()
{
    heightForWidth(width());
    const std::vector<int>& heights = heights_.at(width());
    const int inner = std::max(1, width() - 2 * paddingX);
    int y = paddingY;
    for (std::size_t index = 0; index < views_.size(); ++index) {
        views_[index]->setGeometry(paddingX, y, inner, heights[index]);
        y += heights[index] + spacing;
    }
}

} // namespace nemi
