#include "ui/account/SignInSheet.h"

#include "model/AppModel.h"
#include "overlay/PanelFrames.h"
#include "ui/account/NemiDisabled.h"
#include "ui/account/SignInView.h"
#include "ui/account/StatusNoticePill.h"
#include "ui/design/NemiBackground.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiScroll.h"

#include <QEvent>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

constexpr int notNowInset = 16;
// Between "Not now" and the top edge of what scrolls, which passes under
// nothing.
constexpr int notNowGap = 4;

QString titleOf(SignInForm::Mode mode)
{
    return mode == SignInForm::Mode::createAccount ? QStringLiteral("Create your Nemi account")
                                                   : QStringLiteral("Sign in to Nemi");
}

} // namespace

SignInSheet::SignInSheet(AppModel& model, const DesignContext& design, bool firstRun, QWidget* parent)
    : QDialog(parent)
    , model_(model)
{
    setWindowModality(Qt::WindowModal);
    markWorkWindow(*this);
    setFixedWidth(sheetWidth);
    NemiBackground::behind(design, *this, false);

    notNow_ = new NemiPillButton(design, NemiPillButtonStyle{.role = NemiPillRole::text, .size = NemiPillSize::small}, this);
    notNow_->setText(QStringLiteral("Not now"));
    notNow_->setToolTip(QStringLiteral("Not now (Esc)"));
    connect(notNow_, &QAbstractButton::clicked, this, &SignInSheet::dismiss);
    placeNotNow();
    // The form scrolls below "Not now", never under it.
    band_ = notNow_->y() + static_cast<int>(std::ceil(notNow_->visualRect().bottom())) + notNowGap;

    page_ = new QWidget;
    QWidget* page = page_;
    auto* pageLayout = new QVBoxLayout(page);
    // Moved in by the room the form keeps around what it draws.
    const QMargins inset(32, std::max(0, 40 - band_), 32, 24);
    view_ = new SignInView(model, design,
        SignInView::Options{
            .style = SignInView::Style::standard,
            .firstRun = firstRun,
            .autofocus = true,
            .markSize = 88,
            .onSignedIn = [this] { dismiss(); },
        },
        page);
    const QMargins room = view_->room();
    pageLayout->setContentsMargins(std::max(0, inset.left() - room.left()), std::max(0, inset.top() - room.top()),
        std::max(0, inset.right() - room.right()), std::max(0, inset.bottom() - room.bottom()));
    pageLayout->addWidget(view_);
    pageLayout->addStretch(1);
    QScrollArea* scroll = NemiScroll::around(design, page, this);
    // A notice (a refusal, or the wait for the keyring) may come in below
    // what the sheet shows.
    connect(view_, &SignInView::noticeShown, scroll, [this, scroll] { view_->bringNoticeIntoSight(*scroll); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, band_, 0, 0);
    layout->addWidget(scroll);
    notNow_->raise();
    page->installEventFilter(this);
    fitToForm();

    setWindowTitle(titleOf(view_->form().mode));
    connect(view_, &SignInView::modeChanged, this, [this] { setWindowTitle(titleOf(view_->form().mode)); });
    connect(this, &QDialog::finished, &model_, [this] { model_.setShowsSignIn(false); });
    connect(&model_, &AppModel::signedInChanged, this, [this] {
        if (model_.signedIn() && !view_->busy()) {
            dismiss();
        }
    });
}

void SignInSheet::dismiss()
{
    if (isVisible()) {
        reject();
    }
}

bool SignInSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == page_ && event->type() == QEvent::LayoutRequest) {
        fitToForm();
    }
    return QDialog::eventFilter(watched, event);
}

void SignInSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // On its screen now.
    fitToForm();
}

void SignInSheet::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    // Framed by the window manager, or on another screen.
    fitToForm();
}

void SignInSheet::fitToForm()
{
    const QScreen* shownOn = screen();
    const QRect room = shownOn ? shownOn->availableGeometry() : QRect();
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const int most = room.isEmpty() ? QWIDGETSIZE_MAX : room.height() - frame.top() - frame.bottom();
    const auto wanted = [this] { return band_ + page_->heightForWidth(sheetWidth); };
    // A screen too short for the whole form gets it compact, for as long as
    // the sheet is open; the sheet then fits the compact form afresh.
    const bool compacting = !view_->isCompact() && wanted() > most;
    if (compacting) {
        view_->setCompact(true);
    }
    const int height = std::min(std::max(wanted(), compacting ? 0 : minimumHeight()), most);
    if (height == minimumHeight() && height == maximumHeight()) {
        return;
    }
    setFixedHeight(height);
    // Grown past the screen's bottom: up by as much, as far as its top.
    if (isVisible() && !room.isEmpty()) {
        const int past = frameGeometry().bottom() - room.bottom();
        if (past > 0) {
            move(x(), std::max(room.top() + frame.top(), y() - past));
        }
    }
}

void SignInSheet::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    placeNotNow();
}

void SignInSheet::placeNotNow()
{
    const QSize frame = notNow_->frameSizeHint();
    const QRect drawn(width() - notNowInset - frame.width(), notNowInset, frame.width(), frame.height());
    notNow_->setGeometry(drawn.marginsAdded(notNow_->overdrawMargins()));
    notNow_->raise();
}

} // namespace nemi
