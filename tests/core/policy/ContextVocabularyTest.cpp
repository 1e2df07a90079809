#include "core/policy/ContextVocabulary.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

namespace CV = ContextVocabulary;

FoldedText fold(const char* utf8)
{
    return FoldedText(QString::fromUtf8(utf8));
}

TEST(ContextVocabulary, HasItsFixedSizes)
{
    const struct {
        const char* name;
        const TermSet& set;
        std::size_t size;
    } sets[] = {
        {"denyPrompt", CV::denyPrompt(), 32},
        {"permissionPrompt", CV::permissionPrompt(), 42},
        {"privilegedGrant", CV::privilegedGrant(), 47},
        {"credentialLabel", CV::credentialLabel(), 49},
        {"paymentField", CV::paymentField(), 58},
        {"checkoutPage", CV::checkoutPage(), 36},
        {"affirmative", CV::affirmative(), 133},
        {"benignControl", CV::benignControl(), 190},
        {"searchField", CV::searchField(), 36},
        {"devToolsField", CV::devToolsField(), 9},
        {"trashName", CV::trashName(), 21},
        {"ownUI", CV::ownUI(), 1},
    };
    for (const auto& s : sets) {
        EXPECT_EQ(s.set.terms().size(), s.size) << s.name;
    }
    EXPECT_EQ(CV::commonDownloadExtensions.size(), 14u);
    EXPECT_EQ(CV::commonExecutableExtensions.size(), 25u);
    EXPECT_EQ(CV::currencySigns.size(), 19u);
    EXPECT_EQ(CV::currencyCodes.size(), 32u);
    // No row repeats another, and the Linux rows add only new names.
    EXPECT_EQ(CV::downloadExtensions().size(), 14 + 5);
    EXPECT_EQ(CV::executableExtensions().size(), 25 + 6);
}

TEST(ContextVocabulary, RecognisesLabelsInSeveralLanguages)
{
    const struct {
        const TermSet& set;
        const char* text;
        bool matches;
    } cases[] = {
        {CV::denyPrompt(), "Don\u2019t Allow", true},
        {CV::denyPrompt(), "\u8A31\u53EF\u3057\u306A\u3044", true},
        {CV::permissionPrompt(), "\u201CTerminal\u201D would like to access files in your Documents folder.", true},
        {CV::permissionPrompt(), "Firefox m\u00F6chte auf Ihre Kamera zugreifen", true},
        {CV::privilegedGrant(), "Privacy & Security", true},
        {CV::credentialLabel(), "PIN", true},
        {CV::credentialLabel(), "Enter your PIN", false},
        {CV::credentialLabel(), "Mot de passe", true},
        {CV::paymentField(), "CVV", true},
        {CV::checkoutPage(), "Review your order", true},
        {CV::affirmative(), "OK", true},
        {CV::affirmative(), "OK, delete everything", false},
        {CV::affirmative(), "\u786E\u5B9A", true},
        {CV::benignControl(), "Cancel", true},
        {CV::benignControl(), "Cancel subscription", false},
        {CV::searchField(), "Search mail", true},
        {CV::devToolsField(), "Console", true},
        {CV::trashName(), "Trash", true},
        {CV::trashName(), "Empty Trash", false},
        {CV::trashName(), "\u30B4\u30DF\u7BB1\u3092\u7A7A\u306B\u3059\u308B", true},
        {CV::ownUI(), "Nemi", true},
        {CV::ownUI(), "Nemi Helper", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.set.matches(fold(c.text)), c.matches) << c.text;
    }
}

TEST(ContextVocabulary, FindsAmountsOfMoney)
{
    const struct {
        const char* text;
        bool amount;
    } cases[] = {
        {"$ 40", true},
        {"40 \u20AC", true},
        {"\u20AC40", true},
        {"40\u00A0\u20AC", true},
        {"\u00A51000", true},
        {"Total: USD 1,000", true},
        {"40 eur", true},
        {"eur40", true},
        {"(usd) 40", true},
        {"usd: 40", true},
        {"eur \u0664\u0660", true}, // Arabic-Indic digits
        {"\u4E09\u4E07\u5186", true}, // a CJK numeral before the yen character
        {"\uFF04\uFF14\uFF10", true}, // full-width dollar and digits
        {"10,000\uC6D0", true}, // the Hangul won, which folding decomposes
        {"$", false},
        {"$ abc", false},
        {"price: $", false},
        {"usd", false},
        {"europe 40", false},
        {"usd items 40", false},
        {"busd 40", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CV::containsAmount(fold(c.text)), c.amount) << c.text;
    }
}

TEST(ContextVocabulary, FindsFileExtensions)
{
    const struct {
        const char* text;
        bool download;
        bool executable;
    } cases[] = {
        {"setup.exe", true, true},
        {"see archive.zip now", true, false},
        {"archive.tar.gz", true, false},
        {"Installer.DMG", true, true},
        {"nemi_1.0_amd64.deb", true, true},
        {"Nemi.AppImage", true, true},
        {"nemi.desktop", false, true},
        {"notes.txt", false, false},
        {".zip", false, false},
        {"file .zip", false, false},
        {"file\u00A0.zip", false, false},
        {"setup.exe2", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CV::containsExtension(fold(c.text), CV::downloadExtensions()), c.download) << c.text;
        EXPECT_EQ(CV::containsExtension(fold(c.text), CV::executableExtensions()), c.executable) << c.text;
    }
}

TEST(ContextVocabulary, FindsFileNameShapes)
{
    const struct {
        const char* text;
        bool fileName;
    } cases[] = {
        {"index.html", true},
        {"report.pdf", true},
        {"photo.jpeg", true},
        {"a.abcdefgh", true},
        {"open mp3.m4a now", true},
        {"a.abcdefghi", false}, // nine letters
        {"1.5", false},
        {"version 2.0", false},
        {"...txt", false},
        {"wait...", false},
        {"a.verylongword", false},
        {".bashrc", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CV::hasFileExtension(fold(c.text)), c.fileName) << c.text;
    }
}

} // namespace
} // namespace nemi
