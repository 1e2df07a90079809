#pragma once

#include "core/Result.h"

#include <QJsonValue>
#include <QString>

#include <optional>

namespace nemi {

// What the service offers for making cats.
struct Catalog {
    struct Model {
        QString id;
        QString label;
    };
    struct Creation {
        bool enabled = false;
    };

    Model model;
    std::optional<Creation> creation;

    // Making cats is open unless the service said "creation" with "enabled"
    // false; no catalog yet counts as open.
    static bool creationOpen(const std::optional<Catalog>& catalog);

    static Result<Catalog> decode(const QJsonValue& value, const QString& path = {});
};

} // namespace nemi
