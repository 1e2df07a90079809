#pragma once

#include "ui/livecat/LiveCatEnvironment.h"

#include <QSize>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <functional>

namespace nemi {

class DesignContext;
class LiveCat;

// Makes the framed live stage of a cat for a window: (cat id, its name, the
// card's size, the parent). The host window gives it to the views that show one.
using CatStageFactory = std::function<QWidget*(const QString& catID, const QString& name, QSize size, QWidget* parent)>;

// The framed little stage a live cat stands on: a rounded card in the cat
// stage gradient edged with the hairline, a soft shadow under the cat's
// feet, the cat, and a focus ring 2 points outside the card while it has
// the keyboard. Space and Return greet the cat ("celebrate" for 5 s), as do
// a screen reader's "Say hi" and default action; a press on the cat plays a
// reaction of its own choosing. One element for screen readers: "<name>,
// your cat". The widget keeps room around the card for the ring; card and
// shadow are painted once per size and look.
class LiveCatStage final : public QWidget {
    Q_OBJECT

public:
    // The room around the card: the ring's 2 points outside it and its width.
    static constexpr int ringRoom = 4;

    LiveCatStage(const DesignContext& design, const LiveCatEnvironment& environment, const QString& catID,
        const QString& name, QSizeF size, QWidget* parent = nullptr);

    // Stages over the design and the environment, which outlive every stage made.
    static CatStageFactory factory(const DesignContext& design, const LiveCatEnvironment& environment);

    // Another cat loads in place of the one shown.
    void setCat(const QString& catID, const QString& name);

    // Plays "celebrate" on the cat and counts the greeting.
    void greet();
    int greetings() const { return greetings_; }

    const QString& name() const { return name_; }
    QString accessibleLabel() const;
    // The card inside the room kept for the ring.
    QRectF cardRect() const;
    LiveCat& cat() const { return *cat_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const DesignContext& design_;
    QString name_;
    QSizeF size_;
    LiveCat* cat_;
    int greetings_ = 0;
};

} // namespace nemi
