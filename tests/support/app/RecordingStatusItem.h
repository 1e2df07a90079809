#pragma once

#include "platform/StatusItem.h"

#include <QIcon>
#include <QImage>

#include <vector>

namespace nemi::test {

// A tray icon that keeps what it was given; icons as their 22-pixel pictures.
class RecordingStatusItem final : public StatusItem {
public:
    bool drawsMenuItself() const override { return plainMenu; }
    void setMenu(QMenu& value) override { menu = &value; }
    void setIcon(const QIcon& icon) override { icons.push_back(icon.pixmap(22, 22).toImage()); }
    void setToolTip(const QString& text) override { toolTip = text; }
    void setAccessibleLabel(const QString& value) override { label = value; }

    bool plainMenu = false;
    QMenu* menu = nullptr;
    std::vector<QImage> icons;
    QString toolTip;
    QString label;
};

} // namespace nemi::test
