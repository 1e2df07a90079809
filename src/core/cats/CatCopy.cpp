#include "core/cats/CatCopy.h"

#include <map>

namespace nemi {

namespace {

const std::map<QString, QString>& lyingWords()
{
    static const std::map<QString, QString> words{
        {QStringLiteral("loaf"), QStringLiteral("loafs")},
        {QStringLiteral("sphinx"), QStringLiteral("lies like a sphinx")},
        {QStringLiteral("curled"), QStringLiteral("curls up to sleep")},
        {QStringLiteral("lie"), QStringLiteral("lies down")},
    };
    return words;
}

} // namespace

QStringList CatCopy::abilities(const CatAbilities& abilities)
{
    QStringList phrases{QStringLiteral("sits")};
    for (const QString& pose : abilities.lies) {
        if (const auto found = lyingWords().find(pose); found != lyingWords().end()) {
            phrases.append(found->second);
        }
    }
    const std::pair<bool, const char*> flagged[] = {
        {abilities.grooms, "grooms"},
        {abilities.yawns, "yawns"},
        {abilities.looks, "looks around"},
        {abilities.highFives, "high five"},
        {abilities.stands, "stands"},
        {abilities.taps, "taps with one paw"},
    };
    for (const auto& [can, phrase] : flagged) {
        if (can) {
            phrases.append(QString::fromUtf8(phrase));
        }
    }
    return phrases;
}

QString CatCopy::tagline(CatSource source, const CatAbilities& abilities)
{
    const QString opening = source == CatSource::preset ? QStringLiteral("Comes with Nemi") : QStringLiteral("Made by you");
    if (abilities.taps) {
        return opening + QStringLiteral(" · pops up by a file, a Skip button or an app's window and taps it with one paw.");
    }
    if (abilities.stands) {
        return opening + QStringLiteral(" · stands up, but cannot tap the screen.");
    }
    return opening + QStringLiteral(" · cannot tap a file or a button for you.");
}

QString CatCopy::notAdded(const QString& name)
{
    if (name.isEmpty()) {
        return QStringLiteral("This cat's clips won't play, so it wasn't added. The cat on your desktop stays.");
    }
    return name + QStringLiteral("'s clips won't play, so ") + name
        + QStringLiteral(" wasn't added. The cat on your desktop stays.");
}

QString CatCopy::filesOverlap(const QString& name)
{
    if (name.isEmpty()) {
        return QStringLiteral("Two of this cat's files would be saved as one, so it wasn't added. "
                              "The cat on your desktop stays.");
    }
    return QStringLiteral("Two of ") + name + QStringLiteral("'s files would be saved as one, so ") + name
        + QStringLiteral(" wasn't added. The cat on your desktop stays.");
}

QString CatCopy::notAdopted(const QString& name)
{
    if (name.isEmpty()) {
        return QStringLiteral("This cat's clips won't play, so it stays off your desktop.");
    }
    return name + QStringLiteral("'s clips won't play, so ") + name + QStringLiteral(" stays off your desktop.");
}

QString CatCopy::notAddedNow(const QString& name)
{
    const QString cat = name.isEmpty() ? QStringLiteral("this cat") : name;
    return QStringLiteral("Nemi can't play cat clips right now, so ") + cat
        + QStringLiteral(" wasn't added yet. Try again in a moment.");
}

QString CatCopy::notAdoptedNow(const QString& name)
{
    const QString cat = name.isEmpty() ? QStringLiteral("this cat") : name;
    return QStringLiteral("Nemi can't play cat clips right now, so ") + cat
        + QStringLiteral(" stays off your desktop for now. Try again in a moment.");
}

} // namespace nemi
