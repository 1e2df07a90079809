#pragma once

#include <QObject>
#include <QString>

namespace nemi {

// The id of the cat the Cats tab previews. The home window holds it rather
// than the tab's pane, so the choice outlives a switch to another tab; the
// pane reads and changes it.
class CatPreview final : public QObject {
    Q_OBJECT

public:
    explicit CatPreview(QString id, QObject* parent = nullptr) : QObject(parent), id_(std::move(id)) {}

    const QString& id() const { return id_; }
    // Announces a new id only.
    void setID(const QString& id);

Q_SIGNALS:
    void changed();

private:
    QString id_;
};

} // namespace nemi
