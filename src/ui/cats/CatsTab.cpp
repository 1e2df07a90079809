#include "ui/cats/CatsTab.h"

#include "cats/CatStore.h"
#include "core/cats/CreateCopy.h"
#include "model/AppModel.h"
#include "model/CatRefusalNotice.h"
#include "model/ports/ToastPort.h"
#include "platform/AccessibilitySettings.h"
#include "platform/Timers.h"
#include "ui/cats/AdoptionCheer.h"
#include "ui/cats/CatCard.h"
#include "ui/cats/CatGrid.h"
#include "ui/cats/NewCatTile.h"
#include "ui/cats/PreviewHero.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiChip.h"
#include "ui/design/NemiEmptyState.h"
#include "ui/design/NemiScroll.h"
#include "ui/design/NemiText.h"

#include <QBoxLayout>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>

#include <ranges>

namespace nemi {

namespace {

constexpr int tabPartsGap = 32;
constexpr int tabPageMargin = 4;
constexpr int tabHeaderGap = 8;
constexpr int tabGalleryGap = 12;
constexpr double emptyMarkSize = 140;

NemiToastMessage toastOf(QString text, QString symbol, std::optional<NemiTone> tone)
{
    NemiToastMessage message;
    message.text = std::move(text);
    message.systemImage = std::move(symbol);
    message.tone = tone;
    return message;
}

} // namespace

CatsTab::CatsTab(const DesignContext& design, Host host, QWidget* parent)
    : QWidget(parent)
    , design_(design)
    , model_(host.model)
    , preview_(host.preview)
    , makeStage_(std::move(host.makeStage))
    , looks_(std::move(host.looks))
{
    pages_ = new QStackedLayout(this);
    page_ = new QWidget;
    auto* column = new QVBoxLayout(page_);
    column->setContentsMargins(0, tabPageMargin, 0, tabPageMargin);
    column->setSpacing(tabPartsGap);

    auto* gallery = new QWidget;
    auto* galleryColumn = new QVBoxLayout(gallery);
    galleryColumn->setContentsMargins(0, 0, 0, 0);
    galleryColumn->setSpacing(tabGalleryGap);
    header_ = new QHBoxLayout;
    header_->setSpacing(tabHeaderGap);
    auto* heading = new NemiText(
        design, QStringLiteral("Your cats"), NemiTextStyle::overline, NemiFontWeight::heavy, NemiPalette::inkSecondary);
    heading->setHeading(true);
    header_->addWidget(heading, 0, Qt::AlignVCenter);
    header_->addStretch();
    galleryColumn->addLayout(header_);
    auto* tile = new NewCatTile(design, model_.creationOpen(), [this] {
        lastMotion_ = CatsTabRules::motion(CatsTabRules::Change::newCat, reducesMotion());
        model_.setTab(HomeTab::create);
    });
    grid_ = new CatGrid([this](const CatProfile& cat, QWidget* holder) { return makeCard(cat, holder); }, tile);
    galleryColumn->addWidget(grid_);
    column->addWidget(gallery);
    column->addStretch();
    scroll_ = NemiScroll::around(design_, page_);
    pages_->addWidget(scroll_);

    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, &CatsTab::revealCards);
    // The grid comes into view as the preview above it settles its height,
    // and holds more cards as it widens.
    gallery->installEventFilter(this);
    grid_->installEventFilter(this);
    CatStore& store = model_.store();
    connect(&store, &CatStore::catsChanged, this, [this] { refresh(CatsTabRules::Change::select); });
    connect(&store, &CatStore::activeIDChanged, this, [this] { refresh(CatsTabRules::Change::adopt); });
    connect(&store, &CatStore::shownIDChanged, this, [this] { refresh(CatsTabRules::Change::adopt); });
    connect(&store, &CatStore::adoptingChanged, this, &CatsTab::showAdopting);
    connect(&model_, &AppModel::creationOpenChanged, this, [this] { refresh(CatsTabRules::Change::select); });
    // A cat fetched for the person (its "nemi://cat/" link opens this tab)
    // and turned away is said here too, where the person waits for it, as
    // soon as the tab is on screen; on the Create tab its notice says it.
    connect(&model_.catRefusals(), &CatRefusalNotice::waiting, this, &CatsTab::sayRefusal);
    refresh(CatsTabRules::Change::select);
}

CatsTab::~CatsTab()
{
    delete confirmation_;
}

bool CatsTab::reducesMotion() const
{
    return design_.accessibility().reducesMotion();
}

std::optional<CatProfile> CatsTab::previewCat() const
{
    const std::vector<CatProfile>& cats = model_.store().cats();
    const auto ids = cats | std::views::transform(&CatProfile::id);
    const std::vector<QString> idList(ids.begin(), ids.end());
    const auto index = CatsTabRules::previewIndex(idList, preview_.id(), model_.store().activeID());
    return index ? std::optional(cats[*index]) : std::nullopt;
}

void CatsTab::refresh(CatsTabRules::Change change)
{
    const std::optional<CatProfile> preview = previewCat();
    cats_ = preview.has_value();
    if (!preview) {
        showEmptyState();
        return;
    }
    // Said to be on the desktop once it is drawn there.
    const bool active = preview->id == model_.store().shownID();
    if (!hero_) {
        hero_ = new PreviewHero(design_, looks_, makeStage_, *preview, active, adoptions_,
            PreviewHero::Actions{
                .adopt = [this] { adopt(hero_->cat()); },
                .remove = [this] { askToDelete(hero_->cat()); },
            });
        static_cast<QVBoxLayout*>(page_->layout())->insertWidget(0, hero_);
    } else if (hero_->cat() != *preview || hero_->isActive() != active) {
        lastMotion_ = CatsTabRules::motion(change, reducesMotion());
        hero_->setCat(*preview, active, *lastMotion_);
    }
    const std::vector<CatProfile>& cats = model_.store().cats();
    showBadge(cats.size());
    grid_->setCats(cats);
    const MotionCurve motion = CatsTabRules::motion(change, reducesMotion());
    for (const auto& [id, card] : grid_->cards()) {
        card->setState(id == preview_.id(), id == model_.store().shownID(), motion);
    }
    grid_->tile().setOpen(model_.creationOpen());
    showAdopting();
    pages_->setCurrentWidget(scroll_);
    revealCards();
}

void CatsTab::showAdopting()
{
    const CatStore& store = model_.store();
    if (hero_) {
        hero_->setAdopting(store.isAdopting(hero_->cat().id));
    }
    for (const auto& [id, card] : grid_->cards()) {
        card->setAdopting(store.isAdopting(id));
    }
}

void CatsTab::revealCards()
{
    // A tab the host has not shown has nothing in view.
    if (!isVisible()) {
        return;
    }
    const QWidget* viewport = scroll_->viewport();
    grid_->reveal(QRect(grid_->mapFrom(viewport, QPoint(0, 0)), viewport->size()));
}

void CatsTab::showEmptyState()
{
    const bool offersNewCat = model_.creationOpen();
    if (!empty_ || emptyOffersNewCat_ != offersNewCat) {
        NemiEmptyState::Content content;
        content.expression = NemiExpression::happy;
        content.message = QStringLiteral("Every desk needs a cat.");
        content.markSize = emptyMarkSize;
        content.floats = true;
        if (offersNewCat) {
            content.actionTitle = QStringLiteral("New cat");
            content.action = [this] { model_.setTab(HomeTab::create); };
        }
        delete emptyPage_;
        empty_ = new NemiEmptyState(design_, std::move(content));
        // Centred in all the room there is.
        emptyPage_ = new QWidget;
        auto* centred = new QVBoxLayout(emptyPage_);
        centred->addStretch();
        centred->addWidget(empty_);
        centred->addStretch();
        pages_->addWidget(emptyPage_);
        emptyOffersNewCat_ = offersNewCat;
    }
    pages_->setCurrentWidget(emptyPage_);
}

void CatsTab::showBadge(std::size_t count)
{
    const QString text = CatsTabRules::badgeText(count);
    const QString spoken = CatsTabRules::badgeSpoken(count);
    if (badge_ && badge_->text() == text && badge_->spokenLabel() == spoken) {
        return;
    }
    delete badge_;
    badge_ = new NemiBadge(design_, text, spoken);
    header_->insertWidget(1, badge_, 0, Qt::AlignVCenter);
}

CatCard* CatsTab::makeCard(const CatProfile& cat, QWidget* parent)
{
    // Each action takes the cat as the store holds it at that moment.
    const auto onCat = [this, id = cat.id](void (CatsTab::*act)(const CatProfile&)) {
        return [this, id, act] {
            if (const std::optional<CatProfile> current = model_.store().cat(id)) {
                (this->*act)(*current);
            }
        };
    };
    auto* card = new CatCard(design_, looks_, cat, cat.id == preview_.id(), cat.id == model_.store().shownID(),
        CatCard::Actions{
            .select = onCat(&CatsTab::select),
            .adopt = onCat(&CatsTab::adopt),
            .remove = onCat(&CatsTab::askToDelete),
        },
        parent);
    card->setAdopting(model_.store().isAdopting(cat.id));
    return card;
}

void CatsTab::select(const CatProfile& cat)
{
    preview_.setID(cat.id);
    refresh(CatsTabRules::Change::select);
}

void CatsTab::adopt(const CatProfile& cat)
{
    model_.store().adopt(
        cat.id, this, [this, cat] { adopted(cat); }, [this](const QString& sentence) { warn(sentence); });
}

void CatsTab::warn(const QString& sentence)
{
    model_.toasts().show(toastOf(sentence, QStringLiteral("exclamationmark.triangle.fill"), NemiTone::warning));
}

void CatsTab::adopted(const CatProfile& cat)
{
    // Adopting the cat on the desktop again plays everything again.
    ++adoptions_;
    if (hero_) {
        hero_->setAdoptions(adoptions_);
    }
    AdoptionCheer::cheer(model_, design_, cat.name);
}

void CatsTab::askToDelete(const CatProfile& cat)
{
    confirmDelete_ = cat;
    delete confirmation_;
    confirmation_ = NemiConfirmation::ask(design_,
        {
            .title = CatsTabRules::confirmTitle(cat.name),
            .message = CatsTabRules::confirmMessage(cat.name),
            .act = QStringLiteral("Delete"),
            .keep = QStringLiteral("Keep"),
        },
        *this, [this](bool deleteIt) { answered(deleteIt); });
}

void CatsTab::answered(bool deleteIt)
{
    confirmation_ = nullptr;
    const std::optional<CatProfile> cat = std::exchange(confirmDelete_, std::nullopt);
    if (deleteIt && cat) {
        deleteCat(*cat);
    }
}

void CatsTab::deleteCat(const CatProfile& cat)
{
    CatStore& store = model_.store();
    // Decided on the active cat before the store picks another one.
    const auto moved = CatsTabRules::previewAfterDelete(cat.id, preview_.id(), store.activeID());
    if (store.deleteCat(cat.id)) {
        if (moved) {
            preview_.setID(*moved);
        }
        model_.toasts().show(toastOf(CatsTabRules::goneToast(cat.name), QStringLiteral("trash.fill"), std::nullopt));
    } else {
        // The cat is still here, and stays in the preview.
        model_.toasts().show(toastOf(CatsTabRules::notRemovedToast(cat.name),
            QStringLiteral("exclamationmark.triangle.fill"), NemiTone::warning));
    }
    refresh(CatsTabRules::Change::select);
}

void CatsTab::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    revealCards();
}

bool CatsTab::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
        revealCards();
    }
    return QWidget::eventFilter(watched, event);
}

void CatsTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    revealCards();
    sayRefusal();
}

void CatsTab::sayRefusal()
{
    if (!isVisible()) {
        return;
    }
    if (const std::optional<QString> sentence = model_.catRefusals().take()) {
        warn(CreateCopy::friendlyError(*sentence));
    }
}

} // namespace nemi
