#include "render/CatViews.h"

#include "overlay/OverlayView.h"
#include "render/CatLayerStack.h"
#include "render/CatView.h"
#include "render/Placement.h"

#include <QWindow>

#include <algorithm>
#include <cmath>
#include <set>

namespace nemi {

CatViews::CatViews(CatLayerStack& stack, double backingScale)
    : m_stack(stack)
    , m_backingScale(backingScale)
    , m_pixelScale(backingScale)
{
}

CatViews::~CatViews() = default;

CatView& CatViews::view() const
{
    if (!m_view) {
        m_view.reset(new CatView(m_stack));
        m_view->hide();
        m_view->setAlpha(m_alpha);
    }
    return *m_view.get();
}

void CatViews::reveal()
{
    m_visible = true;
    view().setVisible(view().parentWidget() != nullptr);
}

void CatViews::attach(OverlayView& host)
{
    attach(static_cast<QWidget&>(host));
    host.setShowsPlaceholder(false);
}

void CatViews::attach(QWidget& host)
{
    CatView& cat = view();
    if (cat.parentWidget() != &host) {
        // A widget without a parent would be a window of its own, so the
        // view is shown only once it sits in a host.
        cat.setParent(&host);
        cat.setVisible(m_visible);
    }
    // The cat is attached in every frame; its window's scale is read when it
    // comes into another host (the overlay's views are made again when the
    // screens change), and until that host's window exists.
    if (m_scaleHost == &host) {
        return;
    }
    const QWindow* window = host.window() ? host.window()->windowHandle() : nullptr;
    m_pixelScale = window ? window->devicePixelRatio() : m_backingScale;
    m_scaleHost = window ? &host : nullptr;
}

void CatViews::place(QPointF origin, QSizeF size)
{
    CatView& cat = view();
    if (origin != cat.origin() || cat.size().isEmpty()) {
        cat.setPlacement(origin, size);
    }
}

void CatViews::refresh()
{
    view().refresh();
}

void CatViews::setAlpha(double alpha)
{
    m_alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 1;
    view().setAlpha(m_alpha);
    for (auto& [host, twin] : m_twins) {
        if (twin.view) {
            twin.view->setAlpha(m_alpha);
        }
    }
}

void CatViews::mirror(const std::vector<CatMirrorPlacement>& placements, QSizeF viewSize, QSizeF shadowSize)
{
    std::set<OverlayView*> named;
    for (const CatMirrorPlacement& placement : placements) {
        OverlayView* host = placement.host;
        if (!host) {
            continue;
        }
        named.insert(host);
        auto it = m_twins.find(host);
        if (it == m_twins.end() || !it->second.view) {
            Twin twin;
            twin.stack = std::make_unique<CatLayerStack>(8);
            twin.stack->layout(viewSize, shadowSize);
            twin.view.reset(new CatView(*twin.stack));
            twin.view->setAlpha(m_alpha);
            it = m_twins.insert_or_assign(host, std::move(twin)).first;
        }
        Twin& twin = it->second;
        if (twin.view->parentWidget() != host) {
            twin.view->setParent(host);
            twin.view->show();
        }
        host->setShowsPlaceholder(false);
        twin.feet = placement.feetInView;
    }
    for (auto it = m_twins.begin(); it != m_twins.end();) {
        it = named.contains(it->first) ? std::next(it) : m_twins.erase(it);
    }
}

void CatViews::syncTwins(const CatLayerStack& stack, const Placement& placement, bool still)
{
    for (auto& [host, twin] : m_twins) {
        if (!twin.view) {
            continue;
        }
        const QWindow* window = host->window() ? host->window()->windowHandle() : nullptr;
        const double scale = window ? window->devicePixelRatio() : m_pixelScale;
        const QPointF origin = placement.origin(twin.feet, scale, still);
        twin.stack->mirror(stack);
        if (origin != twin.view->origin() || twin.view->size().isEmpty()) {
            twin.view->setPlacement(origin, placement.viewSize());
        } else {
            twin.view->refresh();
        }
    }
}

void CatViews::removeTwins()
{
    m_twins.clear();
}

void CatViews::detach()
{
    removeTwins();
    m_visible = false;
    m_scaleHost = nullptr;
    m_view.reset();
}

} // namespace nemi
