#pragma once

#include "core/cats/CatSource.h"
#include "core/design/NemiChipStyle.h"
#include "core/design/NemiMotion.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <span>

namespace nemi {

// The decisions and words of the Cats tab, its preview and its cards, over
// plain values: which cat is previewed, what the count badge says, where the
// preview goes when a cat is deleted, which state chip and menu items a card
// has, how each change moves, and every sentence the tab shows. Fixed texts
// go through the wording table before a name is put in.
struct CatsTabRules {
    CatsTabRules() = delete;

    // The cat to preview among the installed cats' ids, in the store's
    // order: the previewed id's, else the active cat's, else the first; none
    // without cats. A previewed id naming no cat thus shows another cat
    // while no card is marked selected.
    static std::optional<std::size_t> previewIndex(
        std::span<const QString> ids, const QString& previewID, const QString& activeID);

    // The count badge: the number, "99+" from 100 on; its spoken label is
    // always the real number and " cats".
    static QString badgeText(std::size_t count);
    static QString badgeSpoken(std::size_t count);

    // What the previewed id becomes when a cat is deleted, decided before the
    // store deletes it: the built-in cat for the previewed active cat (the
    // store picks the next active one itself), the active id for another
    // previewed cat; none (left as it is) when the deleted cat is not the
    // previewed one.
    static std::optional<QString> previewAfterDelete(
        const QString& deletedID, const QString& previewID, const QString& activeID);

    // The state chip of a card: on the desktop wins, then getting ready to
    // go there (its clips being checked), then previewing.
    enum class CardChip { onDesktop, gettingReady, previewing, tapToPreview };
    static CardChip cardChip(bool selected, bool active, bool adopting);
    struct ChipLook {
        QString title;
        QString symbol;
        NemiChipStyle style;
    };
    static ChipLook chipLook(CardChip chip);

    // A card's context menu and the preview's trash button: adopting is
    // offered for a cat not on the desktop, deleting for a cat made by the
    // person (a built-in cat stays).
    struct Menu {
        bool adopt = false;
        bool remove = false;
        bool operator==(const Menu&) const = default;
    };
    static Menu menu(CatSource source, bool active);
    static bool canDelete(CatSource source);

    // The tab's animated changes, each a spring, or the short cross-fade
    // under reduced motion.
    enum class Change { select, adopt, newCat };
    static MotionCurve motion(Change change, bool reducesMotion);

    // The preview is side by side from this width inside its card's padding
    // (stage 300, gap 24, details 340), stacked below it.
    static constexpr double sideBySideWidth = 664;
    static bool sideBySide(double innerWidth) { return innerWidth >= sideBySideWidth; }

    // The toasts of adopting and deleting.
    static QString adoptedToast(const QString& name);
    static QString goneToast(const QString& name);
    // The store could not remove the cat's folder: the cat is still here.
    static QString notRemovedToast(const QString& name);

    // The delete confirmation; without a cat its title names "this cat".
    static QString confirmTitle(const std::optional<QString>& name);
    static QString confirmMessage(const QString& name);

    static QString adoptTitle(const QString& name);
    static QString deleteTitle(const QString& name);
    static QString reactHint(const QString& name);
    // A card as a screen reader names it.
    static QString cardLabel(const QString& name, bool active);

    // The new-cat tile, while making cats is open or not.
    static QString tileTitle(bool open);
    static QString tileSubtitle(bool open);

    // The system notification of a finished cat.
    static QString readyBody(const QString& name);
};

} // namespace nemi
