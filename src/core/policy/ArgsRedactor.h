#pragma once

#include "core/CodePointOrder.h"
#include "core/protocol/JSONValue.h"

#include <QString>
#include <QStringView>

#include <map>
#include <optional>
#include <span>
#include <vector>

namespace nemi {

// Turns a tool call's arguments into one short line for the action log and
// approval previews. What a person typed, pasted, wrote in a mail or gave as
// a password is replaced by a salted fingerprint (its length and a few bytes
// of a hash: enough to see that two calls typed the same thing, not what);
// link queries and credentials are cut out, long texts shortened, nested
// objects hidden and batches of moves summed up. Texts are measured and cut
// in Unicode scalars. An immutable value, callable from any thread.
class ArgsRedactor {
public:
    // One file move as given.
    struct Move {
        QString from;
        QString to;

        bool operator==(const Move&) const = default;
    };

    // The salt is made once per installation, so fingerprints differ between
    // installations; it never shows in any output.
    explicit ArgsRedactor(QString salt);

    // "len=" the scalar count, " sha=" and the first 4 bytes, in lower-case
    // hex, of SHA-256 over the salt, a NUL and the text (UTF-8).
    QString fingerprint(QStringView text) const;

    // Each argument's value as the log shows it, under the same keys.
    std::map<QString, QString, CodePointLess> redact(QStringView tool, const JSONObject& args) const;

    // One line: "key=value" pairs in ascending key order, separated by one space.
    QString summary(QStringView tool, const JSONObject& args) const;

    // The link without its credentials ("https://…@host/"): everything
    // between the slashes and the last "@" before the path, whatever it
    // holds; the query or fragment shown only as its length.
    static QString stripQuery(QStringView link);

    // A list made only of objects whose "from" and "to" are strings, as moves;
    // nothing for any other list.
    static std::optional<std::vector<Move>> moves(const JSONArray& values);

    // "3 files: a.txt, b.txt → ~/Documents; c.txt → ~/Desktop/": the file
    // names grouped by where they go.
    static QString summary(std::span<const Move> moves);

private:
    QString m_salt;

    QString redactValue(QStringView tool, const std::optional<QString>& action, const QString& key,
        const JSONValue& value) const;
};

} // namespace nemi
