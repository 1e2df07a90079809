#include "core/policy/TypedTextClassifier.h"
#include "core/text/UnicodeScalars.h"

#include "support/TestText.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace nemi {
namespace {

using TypedTextClassifier::classify;
using TypedTextClassifier::secretKind;
using TypedTextClassifier::usesPastePath;

using nemi::test::q;

// A tail of n scalars cycling through the given alphabet.
QString tail(qsizetype n, const char* alphabet = "a1b2c3d4e5f6")
{
    const QString letters = QString::fromLatin1(alphabet);
    QString out;
    for (qsizetype i = 0; i < n; ++i) {
        out += letters.at(i % letters.size());
    }
    return out;
}

TEST(TypedTextClassifier, SortsTextsByLengthInScalars)
{
    const QString emoji = q("\U0001F600");
    const struct {
        QString text;
        TypedTextClass kind;
    } cases[] = {
        {QString(), TypedTextClass::short_},
        {QString(39, u'a'), TypedTextClass::short_},
        {QString(40, u'a'), TypedTextClass::long_},
        {emoji.repeated(39), TypedTextClass::short_}, // 78 UTF-16 units, 39 scalars
        {emoji.repeated(40), TypedTextClass::long_},
        {QStringLiteral("password: hunter"), TypedTextClass::secretLike},
        {QStringLiteral("password: hunter") + QString(24, u' '), TypedTextClass::secretLike},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(classify(c.text), c.kind) << c.text.toStdString();
        EXPECT_EQ(usesPastePath(c.text), unicodeScalarCount(c.text) >= 40) << c.text.toStdString();
    }
    EXPECT_FALSE(secretKind(QString()).has_value());
}

TEST(TypedTextClassifier, EachDetectorFiresAndItsNearMissDoesNot)
{
    const QString jwt = QStringLiteral(
        "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0NTY3ODkwIn0.dozjgNryP4J3jVmNHl0w5N_XgL0n3I9PlFUP0THsR8U");
    const struct {
        QString text;
        std::optional<SecretKind> kind;
    } cases[] = {
        {QStringLiteral("-----BEGIN OPENSSH PRIVATE KEY-----\nb3BlbnNzaC1rZXktdjEAAAAA\n"), SecretKind::privateKey},
        {QStringLiteral("PuTTY-User-Key-File-3: ssh-ed25519"), SecretKind::privateKey},
        {QStringLiteral("-----BEGIN CERTIFICATE-----\nMIIB\n"), std::nullopt},

        {QStringLiteral("id AKIAIOSFODNN7EXAMPLE"), SecretKind::cloudKey},
        {QStringLiteral("id AKIAIOSFODNN7EXAMP"), std::nullopt}, // tail one short
        {QStringLiteral("xAKIAIOSFODNN7EXAMPLE"), std::nullopt}, // glued to a letter
        {QStringLiteral("AIza") + tail(35, "Ab-_9"), SecretKind::cloudKey},
        {QStringLiteral("Endpoint=x;AccountKey=") + tail(40, "ab+/9="), SecretKind::cloudKey},
        {QStringLiteral("dop_v1_") + tail(40, "0a9f"), SecretKind::cloudKey},
        {QStringLiteral("dop_v1_") + tail(40, "0a9g"), std::nullopt}, // not hexadecimal
        {QStringLiteral("ghp_") + tail(36), SecretKind::apiToken},
        {QStringLiteral("token=\"ghp_") + tail(36) + u'"', SecretKind::apiToken},
        {QStringLiteral("aghp_") + tail(36), std::nullopt},
        {QStringLiteral("9ghp_") + tail(36), std::nullopt},
        {QStringLiteral("github_pat_") + tail(22, "a_1"), SecretKind::apiToken},
        {QStringLiteral("SG.") + tail(30, "a.b-1_"), SecretKind::apiToken},
        {QStringLiteral("sg.") + tail(30, "a.b-1_"), std::nullopt}, // prefixes keep their case
        // Rules count in table order: a cloud key wins over an earlier token.
        {QStringLiteral("ghp_") + tail(36) + QStringLiteral(" AKIAIOSFODNN7EXAMPLE"), SecretKind::cloudKey},

        {jwt, SecretKind::jwt},
        {jwt.section(u'.', 0, 1), std::nullopt},
        {jwt.section(u'.', 0, 1) + QStringLiteral(".abc"), std::nullopt},

        {QStringLiteral("Authorization: Bearer ") + tail(20, "abc.~+/=-"), SecretKind::bearerToken},
        {QStringLiteral("Authorization: Bearer ") + tail(19, "abc.~+/=-"), std::nullopt},

        {QStringLiteral("https://admin:hunter2@example.com/"), SecretKind::urlCredentials},
        {QStringLiteral("https://admin@example.com/"), std::nullopt},
        {QStringLiteral("https://:pw@example.com/"), std::nullopt},
        {QStringLiteral("https://example.com/a:b@c"), std::nullopt},

        {QStringLiteral("password: hunter"), SecretKind::passwordAssignment},
        {QStringLiteral("PASSWORD=hunter"), SecretKind::passwordAssignment},
        {QStringLiteral("Passwort = 'geheim'"), SecretKind::passwordAssignment},
        {QStringLiteral("my password is hunter2"), SecretKind::passwordAssignment},
        {QStringLiteral("my password is hunter"), std::nullopt}, // spoken without a digit
        {QStringLiteral("password: hunte"), std::nullopt},
        {QStringLiteral("password:"), std::nullopt},
        {q("\u043F\u0430\u0440\u043E\u043B\u044C: hunter"), SecretKind::passwordAssignment},
        {q("\u041F\u0410\u0420\u041E\u041B\u042C: hunter"), std::nullopt}, // only ASCII is lowered
        {QStringLiteral("api_key = abcdef123456"), SecretKind::passwordAssignment},
        {QStringLiteral("api_key = abcdefghijkl"), std::nullopt},
        {QStringLiteral("token: abc12"), std::nullopt},

        {QStringLiteral("card 4111 1111 1111 1111"), SecretKind::cardNumber},
        {QStringLiteral("4111-1111-1111-1111"), SecretKind::cardNumber},
        {QStringLiteral("amex 378282246310005"), SecretKind::cardNumber},
        {QStringLiteral("5000 0000 0000 0009"), SecretKind::cardNumber},
        {QStringLiteral("4111 1111 1111 1112"), std::nullopt}, // Luhn fails
        {QStringLiteral("1234 5678 9012 3452"), std::nullopt}, // no issuer starts so
        {QStringLiteral("500000000000005"), std::nullopt},     // that issuer needs 16 digits
        {QStringLiteral("4111 1111 1111"), std::nullopt},
        {QStringLiteral("4111 1111 1111 1111 0000"), std::nullopt},
        {QStringLiteral("4111  1111 1111 1111"), std::nullopt}, // two spaces end the number

        {QStringLiteral("IBAN GB82 WEST 1234 5698 7654 32"), SecretKind::iban},
        {QStringLiteral("DE89370400440532013000"), SecretKind::iban},
        {QStringLiteral("IBAN GB82 WEST 1234 5698 7654 33"), std::nullopt},

        {QStringLiteral("SSN 123-45-6789."), SecretKind::nationalID},
        {QStringLiteral("666-45-6789"), std::nullopt},
        {QStringLiteral("000-45-6789"), std::nullopt},
        {QStringLiteral("900-45-6789"), std::nullopt},
        {QStringLiteral("123-00-6789"), std::nullopt},
        {QStringLiteral("123-45-0000"), std::nullopt},
        {QStringLiteral("1123-45-6789"), std::nullopt},
        {QStringLiteral("123-45-67890"), std::nullopt},
        {QStringLiteral("9-123-45-6789"), std::nullopt},

        {QStringLiteral("key Zx9Qm2Lr7Vt4Kp8Wn3Hs6Jd1Fg5Bc0Ty"), SecretKind::highEntropyToken},
        {QStringLiteral("Zx9Qm2Lr7Vt4Kp8Wn3Hs6Jd1Fg5Bc0T"), std::nullopt}, // 31 scalars
        {QString(40, u'a'), std::nullopt},
        {QStringLiteral("qwertyuiopasdfghjklzxcvbnmqwertyuiop"), std::nullopt},
        {QStringLiteral("AAAAAAAAAAAAAAAAaaaaaaaaaaaaaaaa1"), std::nullopt},

        {QStringLiteral("Meet me at 10:30 in room 4, see https://example.com/a?b=1 for the agenda."), std::nullopt},
    };
    for (const auto& c : cases) {
        const auto kind = secretKind(c.text);
        EXPECT_EQ(kind, c.kind) << c.text.toStdString() << " gave " << (kind ? rawValue(*kind).toStdString() : "none");
    }
}

TEST(TypedTextClassifier, CleansInvisibleCharactersAndWidthFirst)
{
    EXPECT_EQ(secretKind(QStringLiteral("ghp_abc") + QChar(0x200B) + tail(33)), SecretKind::apiToken);
    EXPECT_EQ(secretKind(q("pass\u200Bword: hunter")), SecretKind::passwordAssignment);
    EXPECT_EQ(secretKind(q("\uFF47\uFF48\uFF50\uFF3F") + tail(36)), SecretKind::apiToken);
    EXPECT_EQ(secretKind(q("4111\u00AD 1111 1111 1111")), SecretKind::cardNumber);
}

TEST(TypedTextClassifier, KeepsItsRawValues)
{
    QStringList secrets;
    for (const SecretKind kind : allCases<SecretKind>) {
        secrets << rawValue(kind);
        EXPECT_EQ(fromRaw<SecretKind>(rawValue(kind)), kind);
    }
    EXPECT_EQ(secrets.join(u' '),
        QStringLiteral("privateKey cloudKey apiToken jwt bearerToken urlCredentials passwordAssignment cardNumber iban "
                       "nationalID highEntropyToken"));
    QStringList classes;
    for (const TypedTextClass kind : allCases<TypedTextClass>) {
        classes << rawValue(kind);
    }
    EXPECT_EQ(classes.join(u' '), QStringLiteral("short long secretLike"));
}

} // namespace
} // namespace nemi
