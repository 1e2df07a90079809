#pragma once

#include <QAccessibleWidget>

#include <vector>

namespace nemi {

// Tells Qt how screen readers see the design's widgets: a pill is a button
// whose value says "Loading" while busy, else the value it was given, the
// switch a checkable button whose value is "On" or "Off", segments and
// sidebar rows buttons that say which is selected, a card button says its card's texts, a chip without an action and
// a badge are text, titles are headings, the spinner is spoken as "Loading",
// a toast is an alert named by its announcement, a mark with a label is an
// image of that name, and decorations (tiles, the window background,
// sparkles, a mark without a label, an old look fading out) are not spoken. Safe to call often; the
// first call installs it.
void installDesignAccessibility();

// A block of views that a screen reader enters as one group. Its children
// are its shown child widgets, less the decorations (a mark without a
// label, sparkles, typing dots), which are left out altogether.
class AccessibleGroup : public QAccessibleWidget {
public:
    explicit AccessibleGroup(QWidget* block, QString name = QString());

    QString text(QAccessible::Text kind) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

    // Whether screen readers skip the widget entirely.
    static bool isDecoration(const QWidget* widget);

private:
    std::vector<QWidget*> children() const;

    QString name_;
};

} // namespace nemi
