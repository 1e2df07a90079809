#include "ui/chat/TranscriptView.h"

#include "ui/chat/RowView.h"

#include <algorithm>
#include <map>

namespace nemi {

TranscriptView::TranscriptView(const DesignContext& design, QWidget* parent) : QWidget(parent), design_(design)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int TranscriptView::setRows(const std::vector<ChatBarRow>& rows, ChatBarActivity activity)
{
    std::map<QString, RowView*> kept;
    for (RowView* view : views_) {
        kept.emplace(view->row().id, view);
    }
    std::vector<RowView*> views;
    std::vector<int> heights;
    int laidOut = 0;
    for (const ChatBarRow& row : rows) {
        RowView* view = nullptr;
        const auto found = kept.find(row.id);
        if (found != kept.end()) {
            view = found->second;
            kept.erase(found);
        } else {
            view = new RowView(design_, this);
            view->show();
        }
        const auto before = std::ranges::find(views_, view);
        const bool changed = view->setRow(row, activity);
        if (changed) {
            ++laidOut;
        }
        heights.push_back(!changed && before != views_.end() && measuredWidth_ == width()
                ? heights_[static_cast<std::size_t>(before - views_.begin())]
                : -1);
        views.push_back(view);
    }
    for (const auto& [id, view] : kept) {
        delete view;
    }
    views_ = std::move(views);
    heights_ = std::move(heights);
    layOut();
    return laidOut;
}

int TranscriptView::heightForWidth(int width) const
{
    if (width != measuredWidth_) {
        std::ranges::fill(heights_, -1);
        measuredWidth_ = width;
    }
    const int inner = std::max(1, width - 2 * paddingX);
    int height = 2 * paddingY;
    for (std::size_t index = 0; index < views_.size(); ++index) {
        if (heights_[index] < 0) {
            heights_[index] = views_[index]->heightForWidth(inner);
        }
        height += heights_[index];
    }
    if (!views_.empty()) {
        height += spacing * static_cast<int>(views_.size() - 1);
    }
    return height;
}

void TranscriptView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void TranscriptView::layOut()
{
    heightForWidth(width());
    const int inner = std::max(1, width() - 2 * paddingX);
    int y = paddingY;
    for (std::size_t index = 0; index < views_.size(); ++index) {
        views_[index]->setGeometry(paddingX, y, inner, heights_[index]);
        y += heights_[index] + spacing;
    }
}

} // namespace nemi
