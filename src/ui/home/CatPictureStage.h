#pragma once

#include <QImage>
#include <QWidget>

#include <optional>

namespace nemi {

class DesignContext;

// A cat's still picture framed as a stage: the picture fitted and centred
// on sunken paper with rounded corners, named for a screen reader after
// the cat. What a window shows where the live cat will stand.
class CatPictureStage final : public QWidget {
    Q_OBJECT

public:
    CatPictureStage(const DesignContext& design, std::optional<QImage> picture, const QString& name, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const DesignContext& design_;
    std::optional<QImage> picture_;
};

} // namespace nemi
