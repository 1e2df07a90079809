#include "core/protocol/ServiceFailure.h"

namespace nemi {

namespace {

// Ours, not the service's: the service never saw the token.
QString withheldTokenCode()
{
    return QStringLiteral("client.token_withheld");
}

} // namespace

ServiceFailure ServiceFailure::withheldToken()
{
    return {QStringLiteral("Nemi's address must start with https:// to sign in."), 401, withheldTokenCode()};
}

bool ServiceFailure::isWithheldToken() const
{
    return code == withheldTokenCode();
}

} // namespace nemi
