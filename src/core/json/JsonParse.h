#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace nemi {

// QJsonDocument::fromJson for documents whose integers are read strictly.
//
// Qt reads a number literal that does not fit 64 bits as the nearest double,
// and then keeps any whole double within the range as an integer: literals
// just below -2^63 round to exactly -2^63 and would read as that integer.
// Such a literal is read as the nearest double below -2^63 instead, so an
// integer read refuses it as out of range and a number read is off by no
// more than one rounding step.
QJsonDocument parseJson(const QByteArray& text, QJsonParseError* error = nullptr);

} // namespace nemi
