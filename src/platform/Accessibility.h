#pragma once

#include "core/system/GlobalSpace.h"

#include <QString>

#include <cstdint>
#include <expected>
#include <memory>
#include <vector>

namespace nemi {

// One element of an app's accessibility tree. Only the Accessibility that
// gave it out can read it.
class AccessibleElement {
public:
    virtual ~AccessibleElement() = default;
};
using AXElement = std::shared_ptr<const AccessibleElement>;

// Why an attribute could not be read. Nothing is an error to report: every
// failure makes the attribute absent.
enum class AXFailure {
    absent, // missing, of another kind, or empty
    cannotComplete, // the app did not answer in time
    apiDisabled, // the desktop's accessibility is off
};

template <typename T>
using AXAnswer = std::expected<T, AXFailure>;

// The attributes an element is read by, in the names the safety rules use
// for roles ("AXButton", "AXStaticText"); the desktop's own roles are mapped
// onto them inside the implementation.
enum class AXText {
    role,
    subrole,
    title,
    description,
    placeholder,
    help,
    value,
    url, // a web area's address
};
enum class AXRelation {
    parent,
    defaultButton, // of a window or sheet
    focusedWindow, // of an application
    mainWindow, // of an application
};
enum class AXRelations {
    children,
    selectedRows, // of a list
    windows, // of an application
};

// The desktop's accessibility tree, read-only but for pressing a control.
// Every call waits for the app behind the element at most a short time;
// an app that does not answer gives cannotComplete. Calls may come from any
// thread.
class Accessibility {
public:
    virtual ~Accessibility() = default;

    // The element under a global point (display points, y down), as deep as
    // the tree goes.
    virtual AXAnswer<AXElement> elementAt(GlobalPoint point) = 0;
    // The element with the keyboard focus, anywhere on the desktop.
    virtual AXAnswer<AXElement> focusedElement() = 0;
    // The application element of a running process.
    virtual AXAnswer<AXElement> application(std::int32_t pid) = 0;

    virtual AXAnswer<QString> text(const AXElement& element, AXText attribute) = 0;
    virtual AXAnswer<AXElement> related(const AXElement& element, AXRelation relation) = 0;
    virtual AXAnswer<std::vector<AXElement>> relatedAll(const AXElement& element, AXRelations relation) = 0;
    // The owning process.
    virtual AXAnswer<std::int32_t> pid(const AXElement& element) = 0;
    // In global points.
    virtual AXAnswer<GlobalRect> frame(const AXElement& element) = 0;
    // Performs the element's press action.
    virtual AXAnswer<void> press(const AXElement& element) = 0;
};

} // namespace nemi
