#pragma once

#include <QObject>

namespace nemi {

// Whether a field has the keyboard, held where its owner can read and move
// it: a form that owns one per field focuses a field by setting it, and hears
// when the person clicks into another.
class NemiFocusBinding final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    bool value() const { return value_; }
    void setValue(bool value)
    {
        if (value != value_) {
            value_ = value;
            Q_EMIT changed(value);
        }
    }

Q_SIGNALS:
    void changed(bool value);

private:
    bool value_ = false;
};

} // namespace nemi
