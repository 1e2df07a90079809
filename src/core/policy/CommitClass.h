#pragma once

#include "core/RawValue.h"

#include <QString>

#include <array>

namespace nemi {

// The kinds of action that commit something on the user's behalf, in the
// order every list of them is reported in.
enum class CommitClass {
    send,
    submit,
    confirm,
    pay,
    buy,
    order,
    purchase,
    checkout,
    subscribe,
    donate,
    book,
    transfer,
    delete_,
    remove,
    erase,
    empty,
    discard,
    post,
    publish,
    share,
    install,
    allow,
    grant,
    signIn,
    save,
    replace,
    download,
    quit,
    shutDown,
};

template <>
inline constexpr std::array allCases<CommitClass> = {
    CommitClass::send,
    CommitClass::submit,
    CommitClass::confirm,
    CommitClass::pay,
    CommitClass::buy,
    CommitClass::order,
    CommitClass::purchase,
    CommitClass::checkout,
    CommitClass::subscribe,
    CommitClass::donate,
    CommitClass::book,
    CommitClass::transfer,
    CommitClass::delete_,
    CommitClass::remove,
    CommitClass::erase,
    CommitClass::empty,
    CommitClass::discard,
    CommitClass::post,
    CommitClass::publish,
    CommitClass::share,
    CommitClass::install,
    CommitClass::allow,
    CommitClass::grant,
    CommitClass::signIn,
    CommitClass::save,
    CommitClass::replace,
    CommitClass::download,
    CommitClass::quit,
    CommitClass::shutDown,
};

// The case name ("delete" for delete_).
QString rawValue(CommitClass commitClass);

// Spending or moving money: pay through transfer.
bool isPurchase(CommitClass commitClass);

} // namespace nemi
