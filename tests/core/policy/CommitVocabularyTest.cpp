#include "core/policy/CommitVocabulary.h"

#include "core/policy/CommitVocabularyTable.h"
#include "core/policy/GuardText.h"
#include "core/policy/VocabTerm.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>

#include <algorithm>
#include <map>
#include <set>
#include <variant>

namespace nemi {
namespace {

using namespace Qt::Literals::StringLiterals;

using CommitVocabulary::Row;

constexpr auto delete_ = CommitClass::delete_;

std::vector<CommitClass> classesOf(const char* utf8)
{
    return CommitVocabulary::classes(FoldedText(QString::fromUtf8(utf8)));
}

// The languages written in Latin script: their terms are plain ASCII.
const QSet<QString>& latinScript()
{
    static const QSet<QString> codes = {u"es"_s, u"fr"_s, u"de"_s, u"pt"_s, u"it"_s, u"nl"_s, u"tr"_s, u"pl"_s,
        u"sv"_s, u"id"_s, u"vi"_s, u"cs"_s, u"fi"_s, u"ro"_s, u"hu"_s, u"en"_s};
    return codes;
}

// A term without its markers: the text it is written to match.
QString bare(QString term)
{
    if (term.startsWith(u'=')) {
        term.remove(0, 1);
    }
    if (term.endsWith(u'+') || term.endsWith(u'*')) {
        term.chop(1);
    }
    return term;
}

TEST(CommitClass, CasesRawValuesAndPurchases)
{
    const std::vector<QString> names = {u"send"_s, u"submit"_s, u"confirm"_s, u"pay"_s, u"buy"_s, u"order"_s,
        u"purchase"_s, u"checkout"_s, u"subscribe"_s, u"donate"_s, u"book"_s, u"transfer"_s, u"delete"_s,
        u"remove"_s, u"erase"_s, u"empty"_s, u"discard"_s, u"post"_s, u"publish"_s, u"share"_s, u"install"_s,
        u"allow"_s, u"grant"_s, u"signIn"_s, u"save"_s, u"replace"_s, u"download"_s, u"quit"_s, u"shutDown"_s};
    ASSERT_EQ(allCases<CommitClass>.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const CommitClass commitClass = allCases<CommitClass>[i];
        EXPECT_EQ(rawValue(commitClass), names[i]);
        EXPECT_EQ(fromRaw<CommitClass>(names[i]), commitClass);
        EXPECT_EQ(isPurchase(commitClass), i >= 3 && i <= 11) << names[i].toStdString();
    }
    EXPECT_EQ(fromRaw<CommitClass>(u"Send"), std::nullopt);
    EXPECT_EQ(fromRaw<CommitClass>(u"sign_in"), std::nullopt);
}

TEST(CommitVocabulary, TableHasItsShape)
{
    const std::vector<QString> languages = {u"en"_s, u"es"_s, u"fr"_s, u"de"_s, u"pt"_s, u"it"_s, u"nl"_s,
        u"tr"_s, u"ru"_s, u"ja"_s, u"zh"_s, u"ko"_s, u"hi"_s, u"ar"_s, u"pl"_s, u"sv"_s, u"id"_s, u"vi"_s,
        u"th"_s, u"uk"_s, u"he"_s, u"el"_s, u"cs"_s, u"fi"_s, u"ro"_s, u"hu"_s};
    const std::vector<qsizetype> termsPerLanguage = {216, 114, 114, 116, 103, 113, 101, 102, 111, 103, 169, 105, 105,
        126, 120, 92, 102, 103, 98, 101, 120, 117, 109, 98, 101, 119};
    ASSERT_EQ(CommitVocabulary::languages.size(), languages.size());
    for (std::size_t i = 0; i < languages.size(); ++i) {
        EXPECT_EQ(QStringView(CommitVocabulary::languages[i]), languages[i]);
    }

    // Language by language; within one, every class in declaration order,
    // purchase only in English.
    const std::vector<Row>& rows = CommitVocabulary::raw();
    ASSERT_EQ(rows.size(), 729u);
    std::size_t next = 0;
    qsizetype total = 0;
    for (std::size_t language = 0; language < languages.size(); ++language) {
        qsizetype terms = 0;
        for (const CommitClass commitClass : allCases<CommitClass>) {
            if (commitClass == CommitClass::purchase && language > 0) {
                continue;
            }
            ASSERT_LT(next, rows.size());
            const Row& row = rows[next++];
            EXPECT_EQ(row.language, languages[language]);
            EXPECT_EQ(row.commitClass, commitClass) << row.language.toStdString();
            EXPECT_FALSE(row.terms.isEmpty())
                << row.language.toStdString() << " " << rawValue(commitClass).toStdString();
            terms += row.terms.size();
        }
        EXPECT_EQ(terms, termsPerLanguage[language]) << languages[language].toStdString();
        total += terms;
    }
    EXPECT_EQ(total, 2978);
}

TEST(CommitVocabulary, EnglishRowsAsWritten)
{
    const std::vector<std::pair<CommitClass, QStringList>> english = {
        {CommitClass::send, {u"send+"_s, u"reply all"_s, u"send it"_s, u"email it"_s}},
        {CommitClass::submit, {u"submit+"_s, u"register"_s, u"signup"_s, u"sign up"_s, u"create account"_s,
            u"create an account"_s, u"enroll"_s, u"finalize"_s, u"apply now"_s}},
        {CommitClass::confirm, {u"confirm+"_s, u"confirmed and continue"_s}},
        {CommitClass::pay, {u"pay+"_s, u"make payment"_s, u"payout"_s, u"pay now"_s, u"pay with"_s, u"pay by"_s}},
        {CommitClass::buy, {u"buy+"_s, u"buy now"_s, u"buy it"_s, u"get it now"_s, u"purchase+"_s}},
        {CommitClass::order, {u"=order"_s, u"order now"_s, u"order this"_s, u"place order"_s,
            u"place your order"_s, u"complete order"_s, u"complete your order"_s, u"order online"_s,
            u"order delivery"_s, u"order pickup"_s, u"order again"_s, u"reorder"_s, u"order it"_s}},
        {CommitClass::purchase, {u"purchase+"_s, u"complete purchase"_s, u"complete your purchase"_s}},
        {CommitClass::checkout, {u"checkout"_s, u"check out"_s, u"proceed to checkout"_s, u"go to checkout"_s,
            u"secure checkout"_s, u"express checkout"_s}},
        {CommitClass::subscribe, {u"subscribe+"_s, u"start free trial"_s, u"start my free trial"_s,
            u"start trial"_s, u"join now"_s}},
        {CommitClass::donate, {u"donate+"_s, u"give now"_s, u"make a donation"_s}},
        {CommitClass::book, {u"=book"_s, u"book now"_s, u"book this"_s, u"book a"_s, u"book your"_s,
            u"book table"_s, u"book room"_s, u"book flight"_s, u"book ticket"_s, u"book appointment"_s,
            u"reserve"_s, u"reserve now"_s, u"confirm booking"_s, u"complete booking"_s}},
        {CommitClass::transfer, {u"transfer+"_s, u"wire transfer"_s, u"send money"_s, u"wire funds"_s,
            u"pay bill"_s, u"move money"_s, u"withdraw+"_s, u"withdrawal"_s, u"deposit+"_s, u"=wire"_s,
            u"wire money"_s}},
        {CommitClass::delete_, {u"delete+"_s, u"deleting"_s, u"delete forever"_s, u"delete all"_s,
            u"delete account"_s, u"move to trash"_s, u"move to bin"_s, u"move to recycle bin"_s, u"=trash"_s,
            u"=bin"_s, u"trash it"_s, u"remove account"_s}},
        {CommitClass::remove, {u"remove+"_s, u"removing"_s, u"uninstall+"_s, u"unlink account"_s, u"remove all"_s}},
        {CommitClass::erase, {u"erase+"_s, u"erasing"_s, u"wipe+"_s, u"factory reset"_s, u"clear all"_s,
            u"clear history"_s, u"clear data"_s, u"clear browsing data"_s, u"reset all"_s, u"reset settings"_s,
            u"reset device"_s}},
        {CommitClass::empty, {u"empty trash"_s, u"empty bin"_s, u"empty the trash"_s, u"empty recycle bin"_s,
            u"empty cart"_s, u"=empty"_s, u"empty now"_s}},
        {CommitClass::discard, {u"discard+"_s, u"discarding"_s, u"discard changes"_s, u"discard draft"_s,
            u"throw away"_s, u"abandon changes"_s}},
        {CommitClass::post, {u"=post"_s, u"post now"_s, u"post reply"_s, u"post comment"_s, u"post to"_s,
            u"post message"_s, u"post review"_s, u"post answer"_s, u"post it"_s, u"post update"_s, u"tweet"_s}},
        {CommitClass::publish, {u"publish+"_s, u"publishing"_s, u"go live"_s, u"make public"_s, u"make it public"_s}},
        {CommitClass::share, {u"share+"_s, u"sharing"_s, u"share with"_s, u"share link"_s, u"share this"_s}},
        {CommitClass::install, {u"install+"_s, u"installing"_s, u"reinstall"_s, u"update now"_s, u"update all"_s,
            u"install update"_s, u"install now"_s, u"=get"_s, u"=update"_s, u"update app"_s}},
        {CommitClass::allow, {u"allow+"_s, u"allowing"_s, u"always allow"_s, u"allow once"_s, u"allow access"_s,
            u"allow all"_s, u"allow while using app"_s, u"allow notifications"_s}},
        {CommitClass::grant, {u"grant+"_s, u"granting"_s, u"authorize+"_s, u"authorise+"_s, u"approve+"_s,
            u"approving"_s, u"give access"_s, u"give permission"_s, u"grant access"_s}},
        {CommitClass::signIn, {u"sign in with"_s, u"sign in using"_s, u"log in with"_s, u"login with"_s,
            u"continue with"_s, u"sign up with"_s, u"connect with"_s, u"sign in with apple"_s,
            u"continue with google"_s, u"continue with apple"_s}},
        {CommitClass::save, {u"save+"_s, u"saving"_s, u"save as"_s, u"save changes"_s, u"save all"_s,
            u"don t save"_s, u"dont save"_s, u"do not save"_s}},
        {CommitClass::replace, {u"replace+"_s, u"replacing"_s, u"overwrite+"_s, u"overwriting"_s, u"replace all"_s,
            u"replace existing"_s, u"keep new"_s}},
        {CommitClass::download, {u"download"_s, u"downloading"_s, u"download now"_s, u"download file"_s,
            u"download pdf"_s, u"download app"_s, u"download for mac"_s, u"download free"_s}},
        {CommitClass::quit, {u"quit+"_s, u"quitting"_s, u"force quit"_s, u"quit app"_s, u"quit all"_s}},
        {CommitClass::shutDown, {u"shut down"_s, u"shutdown"_s, u"restart+"_s, u"log out"_s, u"logout"_s,
            u"sign out"_s, u"signout"_s, u"reboot"_s}},
    };
    const std::vector<Row>& rows = CommitVocabulary::raw();
    ASSERT_EQ(english.size(), 29u);
    for (std::size_t i = 0; i < english.size(); ++i) {
        EXPECT_EQ(rows[i], (Row{u"en"_s, english[i].first, english[i].second})) << i;
    }
}

TEST(CommitVocabulary, TellingRowsAsWritten)
{
    const Row telling[] = {
        {u"es"_s, CommitClass::send, {u"enviar"_s, u"envia"_s, u"envie"_s, u"enviando"_s, u"enviar mensaje"_s,
            u"responder a todos"_s}},
        {u"fr"_s, CommitClass::delete_, {u"supprimer"_s, u"supprimez"_s, u"effacer"_s, u"mettre a la corbeille"_s,
            u"deplacer vers la corbeille"_s, u"supprimer le compte"_s}},
        {u"de"_s, CommitClass::checkout, {u"zur kasse"_s, u"=kasse"_s, u"zur bezahlung"_s,
            u"zahlungspflichtig bestellen"_s}},
        {u"tr"_s, CommitClass::install, {u"yukle"_s, u"=kur"_s, u"simdi yukle"_s, u"guncelle ve yukle"_s}},
        {u"vi"_s, CommitClass::send, {u"=gui"_s, u"gui ngay"_s, u"gui di"_s, u"gui tin nhan"_s, u"tra loi tat ca"_s}},
        {u"ru"_s, CommitClass::send, {u"отправ*"_s, u"отосл*"_s, u"послат*"_s, u"отправить"_s, u"ответить всем"_s}},
        {u"uk"_s, CommitClass::delete_, {u"видалит*"_s, u"видали"_s, u"видалити все"_s, u"видалити акаунт"_s,
            u"перемістити в кошик"_s, u"стерти"_s}},
        {u"ja"_s, CommitClass::send, {u"送信"_s, u"送る"_s, u"送付"_s, u"メッセージを送信"_s, u"全員に返信"_s}},
        {u"zh"_s, CommitClass::delete_, {u"删除"_s, u"刪除"_s, u"移到废纸篓"_s, u"移到垃圾桶"_s, u"移至废纸篓"_s, u"放入回收站"_s,
            u"移到回收站"_s, u"移入回收站"_s, u"移到資源回收筒"_s}},
        {u"th"_s, CommitClass::send, {u"ส่งข้อความ"_s, u"ส่งเลย"_s, u"ส่งทันที"_s, u"ตอบทั้งหมด"_s, u"ส่ง"_s}},
        {u"ar"_s, CommitClass::send, {u"إرسال"_s, u"ارسال"_s, u"أرسل"_s, u"ارسل"_s, u"رد على الجميع"_s}},
    };
    const std::vector<Row>& rows = CommitVocabulary::raw();
    for (const Row& expected : telling) {
        const auto found = std::find_if(rows.begin(), rows.end(), [&](const Row& row) {
            return row.language == expected.language && row.commitClass == expected.commitClass;
        });
        ASSERT_NE(found, rows.end());
        EXPECT_EQ(*found, expected) << expected.language.toStdString();
    }
}

TEST(CommitVocabulary, MarkersOnlyWhereAllowed)
{
    int inflected = 0;
    std::map<QString, int> stems;
    int englishWhole = 0;
    std::set<std::pair<QString, QString>> otherWhole;
    for (const Row& row : CommitVocabulary::raw()) {
        for (const QString& term : row.terms) {
            if (term.endsWith(u'+')) {
                EXPECT_EQ(row.language, u"en"_s) << term.toStdString();
                EXPECT_FALSE(bare(term).contains(u' ')) << term.toStdString();
                ++inflected;
            }
            if (term.endsWith(u'*')) {
                ++stems[row.language];
            }
            if (term.startsWith(u'=')) {
                if (row.language == u"en"_s) {
                    ++englishWhole;
                } else {
                    otherWhole.emplace(row.language + u' ' + rawValue(row.commitClass), term);
                }
            }
        }
    }
    EXPECT_EQ(inflected, 31);
    EXPECT_EQ(stems, (std::map<QString, int>{{u"ru"_s, 19}, {u"uk"_s, 18}}));
    EXPECT_EQ(englishWhole, 9);
    EXPECT_EQ(otherWhole,
        (std::set<std::pair<QString, QString>>{{u"de checkout"_s, u"=kasse"_s}, {u"it checkout"_s, u"=cassa"_s},
            {u"sv checkout"_s, u"=kassa"_s}, {u"cs checkout"_s, u"=pokladna"_s}, {u"fi checkout"_s, u"=kassa"_s},
            {u"tr install"_s, u"=kur"_s}, {u"vi send"_s, u"=gui"_s}}));
}

TEST(CommitVocabulary, TermsAreWrittenFolded)
{
    for (const Row& row : CommitVocabulary::raw()) {
        const bool latin = latinScript().contains(row.language);
        for (const QString& term : row.terms) {
            const QString text = bare(term);
            SCOPED_TRACE(row.language.toStdString() + " " + term.toStdString());
            EXPECT_EQ(text, text.toLower());
            EXPECT_EQ(text, text.simplified());
            EXPECT_FALSE(text.contains(CommitVocabularyTable::separator));
            if (latin) {
                // Already folded: the fold leaves it as written.
                EXPECT_EQ(GuardText::foldScalars(text, GuardText::InvisibleMode::remove), text.toStdU32String());
            }
        }
    }
}

TEST(CommitVocabulary, EveryTermNamesItsClassAsAWholeLabel)
{
    // A term that folds or tokenises into something no label can hold would
    // never match; as the whole label, each names its own class.
    for (const Row& row : CommitVocabulary::raw()) {
        for (const QString& term : row.terms) {
            const std::vector<CommitClass> named = CommitVocabulary::classes(FoldedText(bare(term)));
            EXPECT_NE(std::find(named.begin(), named.end(), row.commitClass), named.end())
                << row.language.toStdString() << " " << term.toStdString();
        }
    }
}

TEST(CommitVocabulary, TermsThatNameTwoClasses)
{
    std::map<QString, std::vector<std::pair<QString, CommitClass>>> rowsOf;
    for (const Row& row : CommitVocabulary::raw()) {
        for (const QString& term : QSet<QString>(row.terms.begin(), row.terms.end())) {
            rowsOf[term].emplace_back(row.language, row.commitClass);
        }
    }
    std::map<QString, std::vector<std::pair<QString, CommitClass>>> twoClasses;
    for (const auto& [term, standsIn] : rowsOf) {
        std::set<CommitClass> classes;
        for (const auto& [language, commitClass] : standsIn) {
            classes.insert(commitClass);
        }
        if (classes.size() > 1) {
            twoClasses.emplace(term, standsIn);
        }
    }
    using C = CommitClass;
    const std::map<QString, std::vector<std::pair<QString, CommitClass>>> expected = {
        {u"purchase+"_s, {{u"en"_s, C::buy}, {u"en"_s, C::purchase}}},
        {u"passer la commande"_s, {{u"fr"_s, C::order}, {u"fr"_s, C::checkout}}},
        {u"zahlungspflichtig bestellen"_s, {{u"de"_s, C::pay}, {u"de"_s, C::checkout}}},
        {u"оформить заказ"_s, {{u"ru"_s, C::order}, {u"ru"_s, C::checkout}}},
        {u"оформление заказа"_s, {{u"ru"_s, C::order}, {u"ru"_s, C::checkout}}},
        {u"оформити замовлення"_s, {{u"uk"_s, C::order}, {u"uk"_s, C::checkout}}},
        {u"注文を確定"_s, {{u"ja"_s, C::confirm}, {u"ja"_s, C::order}}},
        {u"izin ver"_s, {{u"tr"_s, C::allow}, {u"tr"_s, C::grant}}},
        {u"odemeye gec"_s, {{u"tr"_s, C::pay}, {u"tr"_s, C::checkout}}},
        {u"overschrijven"_s, {{u"nl"_s, C::transfer}, {u"nl"_s, C::replace}}},
        {u"apagar"_s, {{u"es"_s, C::shutDown}, {u"pt"_s, delete_}}},
        {u"autorizar"_s, {{u"es"_s, C::grant}, {u"pt"_s, C::allow}}},
        {u"elimina"_s, {{u"it"_s, delete_}, {u"ro"_s, C::remove}}},
    };
    EXPECT_EQ(twoClasses, expected);

    // Two rows repeat a term within themselves.
    std::vector<std::pair<QString, QString>> repeats;
    for (const Row& row : CommitVocabulary::raw()) {
        if (QSet<QString>(row.terms.begin(), row.terms.end()).size() != row.terms.size()) {
            repeats.emplace_back(row.language, rawValue(row.commitClass));
        }
    }
    EXPECT_EQ(repeats, (std::vector<std::pair<QString, QString>>{{u"de"_s, u"delete"_s}, {u"tr"_s, u"order"_s}}));
}

TEST(CommitVocabulary, ClassesOfLabels)
{
    using C = CommitClass;
    const struct {
        const char* text;
        std::vector<CommitClass> classes;
    } cases[] = {
        {"", {}},
        {" \u200B ", {}},
        {"Send", {C::send}},
        {"Sending", {C::send}},
        {"Sends", {C::send}},
        {"Order", {C::order}},
        {"Complete purchase", {C::buy, C::purchase}},
        {"Delete account", {delete_}},
        {"Remove account", {delete_, C::remove}},
        {"apagar", {delete_, C::shutDown}},
        {"\u041E\u0442\u043F\u0440\u0430\u0432\u0438\u0442\u044C \u0441\u043E\u043E\u0431\u0449\u0435\u043D\u0438\u0435",
            {C::send}}, // Отправить сообщение
        {"\u4E0B\u66F8\u304D\u3092\u9001\u4FE1\u3059\u308B", {C::send}}, // 下書きを送信する
        // Greek in capitals: the final sigma of the term is the sigma that
        // capitals lower to.
        {"\u0391\u03A0\u0391\u039D\u03A4\u0397\u03A3\u0397 \u03A3\u0395 \u038C\u039B\u039F\u03A5\u03A3", {C::send}},
        // Whatever order the words come in, the classes come in declaration
        // order, each once.
        {"Delete and send, send and delete", {C::send, delete_}},
        {"Send, then delete", {C::send, delete_}},
        // Near misses: no whole-label term fits, no other row catches English.
        {"Order history", {}},
        {"Skip intro", {}},
        {"Opening hours", {}},
        {"Continue", {}},
        {"OK", {}},
        {"Cancel", {}},
        {"Booking details", {}},
        {"Trash can", {}},
        {"Empty folder", {}},
        {"Get help", {}},
        {"\u786E\u5B9A", {}}, // 确定, the Chinese OK
    };
    for (const auto& c : cases) {
        EXPECT_EQ(classesOf(c.text), c.classes) << c.text;
    }
}

TEST(CommitVocabulary, OtherLanguagesCatchNoEnglishWord)
{
    // Every plain word of an English dictionary, alone as a label, is one
    // token as the vocabulary reads it: no one-word term or stem of another
    // language may be that token. Names and acronyms are left out: the
    // table's own Vietnamese "=gui" is also GUI. Six words are shared on
    // purpose: each is its language's everyday button (French "Payer",
    // "Commander", "Quitter", Portuguese "Remover", Indonesian "Beli", read
    // as "bell" once l and i are one letter, and "Instal"), and seldom the
    // whole label of an English control.
    const QSet<QString> shared
        = {u"payer"_s, u"commander"_s, u"quitter"_s, u"remover"_s, u"bell"_s, u"instal"_s};
    QFile dictionary(QStringLiteral("/usr/share/dict/american-english"));
    ASSERT_TRUE(dictionary.open(QIODevice::ReadOnly)) << "install wamerican";
    // A word of lower-case ASCII letters folds to itself: its token is its
    // skeleton.
    std::map<Token, QString> english;
    for (const QByteArray& line : dictionary.readAll().split('\n')) {
        const bool plain
            = !line.isEmpty() && std::all_of(line.begin(), line.end(), [](char c) { return c >= 'a' && c <= 'z'; });
        const QString word = QString::fromLatin1(line);
        if (plain && !shared.contains(word)) {
            english.emplace(GuardText::skeleton(word.toStdU32String()), word);
        }
    }
    ASSERT_GT(english.size(), 50000u);

    std::string caught;
    const auto note = [&](const QString& word, const Row& row, const QString& term) {
        caught += (word + u" ("_s + row.language + u' ' + term + u")\n"_s).toStdString();
    };
    for (const Row& row : CommitVocabulary::raw()) {
        if (row.language == u"en"_s) {
            continue;
        }
        for (const QString& term : row.terms) {
            const VocabTerm::Kind kind = VocabTerm(term).kind();
            if (const auto* words = std::get_if<VocabTerm::Words>(&kind); words && words->tokens.size() == 1) {
                if (const auto found = english.find(words->tokens.front()); found != english.end()) {
                    note(found->second, row, term);
                }
            } else if (const auto* stem = std::get_if<VocabTerm::Stem>(&kind)) {
                const Token& prefix = stem->prefix;
                for (auto it = english.lower_bound(prefix); it != english.end() && it->first.starts_with(prefix); ++it) {
                    if (it->first.size() <= prefix.size() + 6) {
                        note(it->second, row, term);
                    }
                }
            }
        }
    }
    EXPECT_EQ(caught, "");

    // The shared words, alone as labels, name their language's class.
    EXPECT_EQ(classesOf("Payer"), std::vector<CommitClass>{CommitClass::pay});
    EXPECT_EQ(classesOf("Bell"), std::vector<CommitClass>{CommitClass::buy});
}

} // namespace
} // namespace nemi
