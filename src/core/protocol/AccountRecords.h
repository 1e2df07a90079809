#pragma once

#include "core/Result.h"

#include <QJsonValue>
#include <QString>

#include <optional>

namespace nemi {

// The user as the service's account replies name them; the same record in
// the profile and in sign-in replies.
struct AccountUser {
    QString id;
    std::optional<QString> email;
    std::optional<QString> name;

    static Result<AccountUser> decode(const QJsonValue& value, const QString& path = {});
    bool operator==(const AccountUser&) const = default;
};

// The reply of GET /v1/me: the signed-in user.
struct Me {
    // Feature flags of the account; an absent flag is not stated either way.
    struct Features {
        std::optional<bool> push;
        std::optional<bool> notion;
        std::optional<bool> mobile;

        static Result<Features> decode(const QJsonValue& value, const QString& path = {});
        bool operator==(const Features&) const = default;
    };

    AccountUser user;
    std::optional<QString> timezone;
    std::optional<Features> features;

    static Result<Me> decode(const QJsonValue& value, const QString& path = {});
    bool operator==(const Me&) const = default;
};

// The reply of sign-up, log-in and code exchange. The user must decode even
// though only the token is used.
struct SignIn {
    QString token;
    AccountUser user;

    static Result<SignIn> decode(const QJsonValue& value, const QString& path = {});
};

// The reply of calls whose body is ignored: any JSON document.
struct Empty {
    static Result<Empty> decode(const QJsonValue&, const QString& = {}) { return Empty{}; }
};

} // namespace nemi
