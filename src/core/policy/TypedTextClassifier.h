#pragma once

#include "core/RawValue.h"

#include <QString>

#include <array>
#include <optional>

namespace nemi {

// What a text that is about to be typed or pasted looks like to the safety
// rules: short, long (pasted rather than typed key by key), or like a secret.
enum class TypedTextClass { short_, long_, secretLike };

template <>
inline constexpr std::array allCases<TypedTextClass> = {
    TypedTextClass::short_,
    TypedTextClass::long_,
    TypedTextClass::secretLike,
};

QString rawValue(TypedTextClass kind);

// The kind of secret a text holds, by the detector that found it.
enum class SecretKind {
    privateKey,
    cloudKey,
    apiToken,
    jwt,
    bearerToken,
    urlCredentials,
    passwordAssignment,
    cardNumber,
    iban,
    nationalID,
    highEntropyToken,
};

template <>
inline constexpr std::array allCases<SecretKind> = {
    SecretKind::privateKey,
    SecretKind::cloudKey,
    SecretKind::apiToken,
    SecretKind::jwt,
    SecretKind::bearerToken,
    SecretKind::urlCredentials,
    SecretKind::passwordAssignment,
    SecretKind::cardNumber,
    SecretKind::iban,
    SecretKind::nationalID,
    SecretKind::highEntropyToken,
};

QString rawValue(SecretKind kind);

// Classifies typed, pasted and copied text from the text alone. The text is
// decomposed once and walked as scalars; the detectors run in a fixed order
// and stop at the first that fires, each in time linear in the text.
namespace TypedTextClassifier {

// Texts of at least this many scalars are pasted rather than typed.
inline constexpr qsizetype pasteThreshold = 40;

// secretLike when a secret is found; else long from pasteThreshold scalars
// (of the text as given) on; else short.
TypedTextClass classify(QStringView text);

bool usesPastePath(QStringView text);

// The kind found by the first detector that fires: a private key, a token
// with a known issuer's prefix, a JWT, a bearer token, credentials in a URL,
// a password or secret written down, a card number, an IBAN, a national
// identity number, or a long random-looking word.
std::optional<SecretKind> secretKind(QStringView text);

} // namespace TypedTextClassifier
} // namespace nemi
