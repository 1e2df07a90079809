#pragma once

#include "core/cats/PoseTileRules.h"
#include "core/design/ColorScheme.h"
#include "core/protocol/CatJob.h"
#include "platform/ImageLoader.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QGridLayout;
class QPainter;

namespace nemi {

class DesignContext;
class LookCrossfade;
class MotionValue;
class NemiCard;
class NemiIconButton;
class NemiPawSpinner;
class NemiText;

// The checkerboard behind a drawn pose, so its transparent parts show as
// such: squares of a cell's side on the sunken paper. Decoration only.
struct CheckerBackdrop {
    CheckerBackdrop() = delete;

    static void paint(QPainter& painter, const QRectF& area, double cell, ColorScheme scheme);
};

// One drawn pose on a card: its picture over the checkerboard (a paw
// spinner while it is drawn or loads, a warning badge when it failed, with
// the service's error as tooltip), its friendly name and, once drawing has
// settled, a button that redraws it. The picture is fetched through the
// image loader from the still's preview address, only an http or https one;
// any other address leaves the spinner. A screen reader hears the card as
// one group named like "Sits, ready". Each change of the pose's state pops
// (a cross-fade on the pop spring), and a picture that arrives fades in.
class PoseTile final : public QWidget {
    Q_OBJECT

public:
    static constexpr double pictureHeight = 112;

    // The loader outlives the tile.
    PoseTile(const DesignContext& design, ImageLoader& previews, CatJob::Still still, std::function<void()> redraw,
        QWidget* parent = nullptr);
    ~PoseTile() override;

    const CatJob::Still& still() const { return still_; }
    // A new state of the same pose; its picture is fetched again only when
    // its address changed.
    void setStill(CatJob::Still still);

    // What stands in the picture area now: the picture only once it has loaded.
    PoseTileRules::Content shown() const;
    const QImage& picture() const { return picture_; }
    // How far the picture has faded in, from 0 to 1.
    double pictureOpacity() const;
    // The old state's look while it fades, else null.
    const QWidget* fadingLook() const;
    // The redraw button, shown only once drawing has settled, in the
    // picture's top trailing corner.
    NemiIconButton& redrawButton() const { return *redraw_; }
    NemiText& nameText() const { return *name_; }
    // The rounded area the picture, spinner or badge stands in.
    QWidget& pictureArea() const { return *area_; }
    // The failed badge's tooltip.
    QString badgeTip() const;
    QString accessibleLabel() const { return PoseTileRules::spokenLabel(still_); }

private:
    void fetch();
    void dropFetch();
    void showState();
    void placeRedraw();
    // Where the redraw button's pill ends, down from the picture's top.
    int redrawBottom() const;

    const DesignContext& design_;
    ImageLoader& previews_;
    CatJob::Still still_;
    NemiCard* card_;
    QWidget* area_;
    QGridLayout* stack_;
    NemiPawSpinner* spinner_;
    QWidget* badge_;
    NemiText* name_;
    NemiIconButton* redraw_ = nullptr;
    std::optional<ImageLoader::Token> fetching_;
    std::optional<QUrl> fetched_;
    QImage picture_;
    std::unique_ptr<MotionValue> pictureIn_;
    std::unique_ptr<LookCrossfade> look_;
};

} // namespace nemi
