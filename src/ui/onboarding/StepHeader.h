#pragma once

#include "core/design/NemiTextStyle.h"

#include <QWidget>

namespace nemi {

class DesignContext;
class NemiText;

// A step's title over its message, both centred: the title in the given
// style, read as a heading; the message in the body style, muted, at most
// 440 points wide.
class StepHeader final : public QWidget {
    Q_OBJECT

public:
    static constexpr int messageWidth = 440;

    StepHeader(const DesignContext& design, const QString& title, const QString& message, NemiTextStyle style,
        QWidget* parent = nullptr);

    NemiText& title() const { return *title_; }
    NemiText& message() const { return *message_; }

private:
    NemiText* title_;
    NemiText* message_;
};

} // namespace nemi
