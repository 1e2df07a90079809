#pragma once

#include "platform/Accessibility.h"
#include "platform/DesktopInspection.h"

#include <functional>
#include <memory>
#include <mutex>

namespace nemi {

// The accessibility tree of an X11 desktop through AT-SPI 2 (libatspi).
// - AT-SPI has no hit test across apps: the window list names the process
//   under a point, its window holding the point is found among the app's
//   top-level elements, and each element's child at the point is taken in
//   turn down the tree. The focus is the focused element of the active
//   window of the app in front.
// - Every message waits at most timeoutMs. A stopped app does not fail the
//   call: libatspi gives an empty value after the time-out, so a call that
//   comes back empty that late counts as cannotComplete.
// - Without an accessibility bus, or with accessibility switched off on it,
//   every question answers apiDisabled.
// libatspi is not thread-safe: one lock serialises every call into it, the
// release of elements included, and its connection to the accessibility bus
// is kept off the GLib context Qt's GUI thread runs.
class AtspiAccessibility final : public Accessibility {
public:
    static constexpr int timeoutMs = 500;

    // isEnabled: whether the desktop has accessibility switched on.
    AtspiAccessibility(std::shared_ptr<DesktopInspection> desktop, std::function<bool()> isEnabled);
    ~AtspiAccessibility() override;
    AtspiAccessibility(const AtspiAccessibility&) = delete;
    AtspiAccessibility& operator=(const AtspiAccessibility&) = delete;

    AXAnswer<AXElement> elementAt(GlobalPoint point) override;
    AXAnswer<AXElement> focusedElement() override;
    AXAnswer<AXElement> application(std::int32_t pid) override;
    AXAnswer<QString> text(const AXElement& element, AXText attribute) override;
    AXAnswer<AXElement> related(const AXElement& element, AXRelation relation) override;
    AXAnswer<std::vector<AXElement>> relatedAll(const AXElement& element, AXRelations relation) override;
    AXAnswer<std::int32_t> pid(const AXElement& element) override;
    AXAnswer<GlobalRect> frame(const AXElement& element) override;
    AXAnswer<void> press(const AXElement& element) override;

    // What every element shares with its adapter: the lock around libatspi.
    struct Library;

private:

    std::shared_ptr<DesktopInspection> desktop_;
    std::function<bool()> isEnabled_;
    std::shared_ptr<Library> library_;
};

} // namespace nemi
