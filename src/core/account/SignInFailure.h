#pragma once

#include "core/protocol/ServiceFailure.h"

#include <QString>

#include <optional>

namespace nemi {

// What a failed sign-in, sign-up or Google sign-in tells the person: one
// short sentence, or nothing when they gave up on it themselves, and the
// field that takes the keyboard afterwards. The service's own words are
// never shown: its status and a few words of its message pick a sentence
// of ours. Pure.
namespace SignInFailure {

enum class Field { email, password };

// None for a sign-in the person cancelled (the Google wait ended or was
// called off), which passes silently.
std::optional<QString> message(const ServiceFailure& failure, bool viaGoogle);

// The e-mail field for the complaints about the address and for an address
// that has an account already, the password field for every other failure
// with a sentence; nothing after a Google sign-in, a silent failure, a token
// that never left this machine, or one the keyring did not keep (nothing
// typed was wrong).
std::optional<Field> refocus(const ServiceFailure& failure, bool viaGoogle);

} // namespace SignInFailure

} // namespace nemi
