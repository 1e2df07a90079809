#include "core/cats/CatsTabRules.h"

#include "core/text/Wording.h"

#include <algorithm>

namespace nemi {

namespace {

constexpr std::size_t badgeLimit = 99;

std::optional<std::size_t> indexOfCat(std::span<const QString> ids, const QString& id)
{
    const auto found = std::ranges::find(ids, id);
    return found == ids.end() ? std::nullopt : std::optional(static_cast<std::size_t>(found - ids.begin()));
}

SpringCurve springOf(CatsTabRules::Change change)
{
    switch (change) {
    case CatsTabRules::Change::select:
        return {0.35, 1.0};
    case CatsTabRules::Change::adopt:
        return {0.4, 0.65};
    case CatsTabRules::Change::newCat:
        break;
    }
    return {0.5, 0.7};
}

} // namespace

std::optional<std::size_t> CatsTabRules::previewIndex(
    std::span<const QString> ids, const QString& previewID, const QString& activeID)
{
    if (const auto previewed = indexOfCat(ids, previewID)) {
        return previewed;
    }
    if (const auto active = indexOfCat(ids, activeID)) {
        return active;
    }
    return ids.empty() ? std::nullopt : std::optional<std::size_t>(0);
}

QString CatsTabRules::badgeText(std::size_t count)
{
    return count > badgeLimit ? QStringLiteral("99+") : QString::number(count);
}

QString CatsTabRules::badgeSpoken(std::size_t count)
{
    return QString::number(count) + QStringLiteral(" cats");
}

std::optional<QString> CatsTabRules::previewAfterDelete(
    const QString& deletedID, const QString& previewID, const QString& activeID)
{
    if (previewID != deletedID) {
        return std::nullopt;
    }
    return deletedID == activeID ? QStringLiteral("vantel-cat") : activeID;
}

CatsTabRules::CardChip CatsTabRules::cardChip(bool selected, bool active, bool adopting)
{
    if (active) {
        return CardChip::onDesktop;
    }
    if (adopting) {
        return CardChip::gettingReady;
    }
    return selected ? CardChip::previewing : CardChip::tapToPreview;
}

CatsTabRules::ChipLook CatsTabRules::chipLook(CardChip chip)
{
    switch (chip) {
    case CardChip::onDesktop:
        return {QStringLiteral("On your desktop"), QStringLiteral("checkmark.circle.fill"),
            NemiChipStyle::tone(NemiTone::success)};
    case CardChip::gettingReady:
        return {QStringLiteral("Getting ready…"), QStringLiteral("hourglass"), NemiChipStyle::outline()};
    case CardChip::previewing:
        return {QStringLiteral("Previewing"), QStringLiteral("eye.fill"), NemiChipStyle::outline()};
    case CardChip::tapToPreview:
        break;
    }
    return {QStringLiteral("Tap to preview"), QStringLiteral("hand.tap.fill"), NemiChipStyle::outline()};
}

CatsTabRules::Menu CatsTabRules::menu(CatSource source, bool active)
{
    return {.adopt = !active, .remove = canDelete(source)};
}

bool CatsTabRules::canDelete(CatSource source)
{
    return source == CatSource::generated;
}

MotionCurve CatsTabRules::motion(Change change, bool reducesMotion)
{
    if (reducesMotion) {
        return crossfade;
    }
    return MotionCurve{MotionCurve::Kind::spring, springOf(change), 0};
}

QString CatsTabRules::adoptedToast(const QString& name)
{
    return name + QStringLiteral(" is on your desktop now.");
}

QString CatsTabRules::goneToast(const QString& name)
{
    return name + Wording::forLinux(u" is gone from this Mac.");
}

QString CatsTabRules::notRemovedToast(const QString& name)
{
    return name + Wording::forLinux(u" could not be removed from this Mac.");
}

QString CatsTabRules::confirmTitle(const std::optional<QString>& name)
{
    return QStringLiteral("Say goodbye to ") + name.value_or(QStringLiteral("this cat")) + QStringLiteral("?");
}

QString CatsTabRules::confirmMessage(const QString& name)
{
    return name + Wording::forLinux(u"'s clips are removed from this Mac. Cats you made stay in your account.");
}

QString CatsTabRules::adoptTitle(const QString& name)
{
    return QStringLiteral("Adopt ") + name;
}

QString CatsTabRules::deleteTitle(const QString& name)
{
    return QStringLiteral("Delete ") + name;
}

QString CatsTabRules::reactHint(const QString& name)
{
    return QStringLiteral("Click ") + name + QStringLiteral(" to make it react.");
}

QString CatsTabRules::cardLabel(const QString& name, bool active)
{
    return active ? name + QStringLiteral(", on your desktop") : name;
}

QString CatsTabRules::tileTitle(bool open)
{
    return open ? QStringLiteral("Make a new cat") : QStringLiteral("Coming soon");
}

QString CatsTabRules::tileSubtitle(bool open)
{
    return open ? QStringLiteral("Describe it or drop in a photo.")
                : QStringLiteral("Everyone has the same first cat for now.");
}

QString CatsTabRules::readyBody(const QString& name)
{
    return name + QStringLiteral(" is ready. Come say hello.");
}

} // namespace nemi
