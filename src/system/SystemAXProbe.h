#pragma once

#include "core/policy/GuardFacts.h"
#include "core/system/AXNodeInfo.h"
#include "core/system/GlobalSpace.h"
#include "platform/Accessibility.h"
#include "system/Uptime.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace nemi {

// What lies under a point or has the keyboard focus, and which web site an
// app shows, read from the accessibility tree for the safety rules. Every
// walk is bounded in elements, levels and wall-clock time, so a slow or hung
// app costs one question at most probeBudget and never stalls computer use.
// Nothing is changed: the probe only reads. One walk runs on one thread; the
// flags are plain fields.
class SystemAXProbe {
public:
    // The longest chain from an element up through its ancestors.
    static constexpr std::size_t maxDepth = 10;
    // The most elements one page-host search visits, on at most
    // pageSearchLevels levels.
    static constexpr std::size_t maxWalk = 120;
    static constexpr std::size_t pageSearchLevels = 8;
    // The wall-clock budget of one chain or one page-host search.
    static constexpr double probeBudget = 1.5;

    explicit SystemAXProbe(std::shared_ptr<Accessibility> accessibility, Uptime uptime = {});

    // The element under a global point.
    std::optional<ElementProbe> element(GlobalPoint at);
    // The element with the keyboard focus anywhere on the desktop.
    std::optional<ElementProbe> focusedElement();
    // The host of the web page in the app's focused (else main) window.
    std::optional<QString> urlHost(std::int32_t pid);
    // The element first, then each parent in turn.
    std::vector<AXNodeInfo> chain(const AXElement& from);

    // Set once any call finds the desktop's accessibility off, until taken.
    bool apiDisabled() const { return apiDisabled_; }
    // Whether a call found it off since the last time this was asked.
    bool takeAPIDisabled() { return std::exchange(apiDisabled_, false); }
    // Set when an app stopped answering during the current question; each
    // question starts with it cleared, and while it is set every walk ends.
    bool hung() const { return hung_; }

private:
    // The error rule of every call: an app that does not answer sets hung,
    // accessibility turned off sets apiDisabled; either way the value is
    // absent.
    template <typename T>
    std::optional<T> answer(AXAnswer<T> answer);

    AXNodeInfo info(const AXElement& element);
    std::optional<QString> string(const AXElement& element, AXText attribute);
    std::vector<AXElement> array(const AXElement& element, AXRelations relation);
    std::optional<QString> defaultButtonLabel(const AXElement& window);
    std::optional<QString> staticText(const AXElement& sheet);
    std::optional<QString> selectedRowLabel(const AXElement& list);
    std::optional<ElementProbe> probe(AXAnswer<AXElement> element);

    std::shared_ptr<Accessibility> accessibility_;
    Uptime uptime_;
    bool apiDisabled_ = false;
    bool hung_ = false;
};

} // namespace nemi
