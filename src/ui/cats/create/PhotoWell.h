#pragma once

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

class QMimeData;

namespace nemi {

class DesignContext;
class LookCrossfade;
class NemiCardButton;
class NemiIconButton;
class NemiPawSpinner;
class NemiText;

// The describe step's photo square: the photo filling it, or an invitation
// to drop or choose one; a button that opens the dialog, a small button
// that removes the photo, a paw spinner while a picture is being read, and
// a drop target whose border turns brand-coloured while a picture hovers,
// the change fading in and out.
class PhotoWell final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSide = 200;

    struct Actions {
        std::function<void()> choose;
        std::function<void()> remove;
        // Given what was dropped; false refuses the drop.
        std::function<bool(const QMimeData&)> drop;
    };

    PhotoWell(const DesignContext& design, Actions actions, QWidget* parent = nullptr);
    ~PhotoWell() override;

    // A null image shows the invitation.
    void setPhoto(const QImage& photo);
    const QImage& photo() const { return photo_; }
    void setTaking(bool taking);
    bool isTaking() const;
    bool isDropping() const { return dropping_; }
    // The look before a picture came or left while it fades, else null.
    const QWidget* fadingLook() const;

    NemiCardButton& button() const { return *button_; }
    NemiIconButton& removeButton() const { return *remove_; }
    NemiPawSpinner& spinner() const { return *spinner_; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Face;

    void setDropping(bool dropping);
    void layOut();

    const DesignContext& design_;
    Actions actions_;
    QImage photo_;
    bool dropping_ = false;
    Face* face_;
    NemiCardButton* button_;
    NemiIconButton* remove_;
    NemiPawSpinner* spinner_;
    std::unique_ptr<LookCrossfade> look_;
};

} // namespace nemi
