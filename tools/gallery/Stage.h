#pragma once

#include "core/design/ColorScheme.h"
#include "core/design/NemiGlass.h"
#include "platform/AccessibilitySettings.h"
#include "ui/design/DesignContext.h"

#include <QImage>
#include <QWidget>

#include <optional>
#include <vector>

namespace nemi::gallery {

// Turns the context's appearance to one scheme for as long as it lives.
class SchemeScope {
public:
    SchemeScope(const DesignContext& design, ColorScheme scheme);
    SchemeScope(const SchemeScope&) = delete;
    SchemeScope& operator=(const SchemeScope&) = delete;
    ~SchemeScope();

private:
    Appearance& appearance_;
    std::optional<ColorScheme> before_;
};

// A window of the scheme's background on which a control is drawn.
class Stage final : public QWidget {
public:
    Stage(ColorScheme scheme, NemiGlassMode mode);

    // Sizes the stage to the control and draws it; the focus widget, when
    // there is one (the control or a part of it), gets the keyboard first,
    // which only an active window gives.
    QImage shoot(QWidget& control, QWidget* focus = nullptr);
    QImage picture();

private:
    QColor background_;
};

// The person's settings with stronger edges, no translucency or less motion
// forced on, so the sheets can show those looks whatever the desktop says.
class ForcedAccessibility final : public AccessibilitySettings {
public:
    explicit ForcedAccessibility(const AccessibilitySettings& base)
        : base_(base)
    {
    }

    bool contrast = false;
    bool transparency = false;
    bool motion = false;

    bool reducesMotion() const override { return motion || base_.reducesMotion(); }
    bool increasesContrast() const override { return contrast || base_.increasesContrast(); }
    bool reducesTransparency() const override { return transparency || base_.reducesTransparency(); }
    bool screenReaderRunning() const override { return base_.screenReaderRunning(); }
    double textScale() const override { return base_.textScale(); }

private:
    const AccessibilitySettings& base_;
};

// A sheet of labelled rows of pictures, grown as rows are added.
class Sheet {
public:
    Sheet(ColorScheme scheme, int width);

    void heading(const QString& text);
    // One row: a label on the left, then the pictures, each with a caption.
    void row(const QString& label, const std::vector<std::pair<QString, QImage>>& cells);
    QImage finish() const;

private:
    struct Item {
        QString text;
        QImage image;
        QPoint at;
    };

    ColorScheme scheme_;
    int width_;
    int y_ = 8;
    std::vector<Item> items_;
};

inline constexpr int rowLabelWidth = 150;

} // namespace nemi::gallery
