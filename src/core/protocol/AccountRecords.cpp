#include "core/protocol/AccountRecords.h"

#include "core/json/JsonReader.h"

namespace nemi {

Result<AccountUser> AccountUser::decode(const QJsonValue& value, const QString& path)
{
    auto reader = JsonReader::object(value, path);
    NEMI_TRY(reader);
    AccountUser user;
    user.id = reader->string(QStringLiteral("id"));
    user.email = reader->optionalString(QStringLiteral("email"));
    user.name = reader->optionalString(QStringLiteral("name"));
    return reader->finish(std::move(user));
}

Result<Me::Features> Me::Features::decode(const QJsonValue& value, const QString& path)
{
    auto reader = JsonReader::object(value, path);
    NEMI_TRY(reader);
    Features features;
    features.push = reader->optionalBoolean(QStringLiteral("push"));
    features.notion = reader->optionalBoolean(QStringLiteral("notion"));
    features.mobile = reader->optionalBoolean(QStringLiteral("mobile"));
    return reader->finish(features);
}

Result<Me> Me::decode(const QJsonValue& value, const QString& path)
{
    auto reader = JsonReader::object(value, path);
    NEMI_TRY(reader);
    Me me;
    me.user = reader->record<AccountUser>(QStringLiteral("user"), &AccountUser::decode);
    me.timezone = reader->optionalString(QStringLiteral("timezone"));
    me.features = reader->optionalRecord<Features>(QStringLiteral("features"), &Features::decode);
    return reader->finish(std::move(me));
}

Result<SignIn> SignIn::decode(const QJsonValue& value, const QString& path)
{
    auto reader = JsonReader::object(value, path);
    NEMI_TRY(reader);
    SignIn signIn;
    signIn.token = reader->string(QStringLiteral("token"));
    signIn.user = reader->record<AccountUser>(QStringLiteral("user"), &AccountUser::decode);
    return reader->finish(std::move(signIn));
}

} // namespace nemi
