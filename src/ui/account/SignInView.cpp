#include "ui/account/SignInView.h"

#include "ui/account/NemiDisabled.h"
#include "ui/account/PasswordRuleChip.h"
#include "ui/account/SignInDivider.h"
#include "ui/account/StatusNoticePill.h"
#include "ui/account/VisualColumnLayout.h"
#include "ui/design/DesignContext.h"
#include "ui/design/EntranceMotion.h"
#include "ui/design/NemiHaptics.h"
#include "ui/design/NemiFocusBinding.h"
#include "ui/design/NemiMark.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiPillField.h"
#include "ui/design/NemiText.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScrollArea>

namespace nemi {

namespace {

constexpr int maxWidth = 420;
// Between the groups of the standard style and of the embedded one.
constexpr int standardSpacing = 20;
constexpr int embeddedSpacing = 12;
// Below a notice scrolled into sight.
constexpr int noticeMargin = 24;

// The column's groups, top to bottom.
enum Group { headerGroup, googleGroup, dividerGroup, fieldGroup, noticeGroup, buttonGroup };

VisualColumnLayout::Room roomOf(const NemiPillButton* button)
{
    return [button] { return button->overdrawMargins(); };
}

VisualColumnLayout::Room roomOf(const NemiPillField* field)
{
    return [field] { return roomAround(*field, field->pillRect()); };
}

NemiPillButton* pill(const DesignContext& design, NemiPillRole role, NemiPillSize size, bool fullWidth, QWidget* parent)
{
    return new NemiPillButton(design, NemiPillButtonStyle{.role = role, .size = size, .fullWidth = fullWidth}, parent);
}

} // namespace

// The Google button across the column and, while a Google sign-in waits,
// "Cancel" at its trailing end: laid out by what the pills draw.
class SignInView::GoogleRow final : public QWidget {
public:
    GoogleRow(const DesignContext& design, QWidget* parent)
        : QWidget(parent)
        , google(pill(design, NemiPillRole::secondary, NemiPillSize::large, true, this))
        , cancel(pill(design, NemiPillRole::text, NemiPillSize::large, false, this))
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        cancel->hide();
    }

    QMargins room() const { return google->overdrawMargins(); }

    QSize sizeHint() const override { return google->sizeHint(); }
    QSize minimumSizeHint() const override { return google->minimumSizeHint(); }

    void setCancelShown(bool shown)
    {
        cancel->setVisible(shown);
        layOut();
    }

    NemiPillButton* const google;
    NemiPillButton* const cancel;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        layOut();
    }

private:
    static constexpr int spacing = 12;

    void layOut()
    {
        const QRect drawn = rect().marginsRemoved(room());
        int googleRight = drawn.right();
        if (!cancel->isHidden()) {
            const QSize frame = cancel->frameSizeHint();
            const QRect placed(drawn.right() + 1 - frame.width(), drawn.center().y() + 1 - frame.height() / 2,
                frame.width(), frame.height());
            cancel->setGeometry(placed.marginsAdded(cancel->overdrawMargins()));
            googleRight = placed.left() - 1 - spacing;
        }
        google->setGeometry(
            QRect(QPoint(drawn.left(), drawn.top()), QPoint(googleRight, drawn.bottom())).marginsAdded(room()));
    }
};

SignInView::SignInView(AppModel& model, const DesignContext& design, Options options, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , design_(design)
    , options_(std::move(options))
{
    const bool standard = options_.style == Style::standard;
    auto* column = new VisualColumnLayout(standard ? standardSpacing : embeddedSpacing, maxWidth, this);
    column->setGroupSpacing(headerGroup, 8, 8);
    column->setGroupSpacing(fieldGroup, 12);
    column->setGroupSpacing(buttonGroup, 12);
    // Made in the order the keyboard goes through them.
    if (standard) {
        buildHeader(*column);
    }

    googleRow_ = new GoogleRow(design, this);
    google_ = googleRow_->google;
    google_->setText(QStringLiteral("Continue with Google"));
    connect(google_, &QAbstractButton::clicked, this, &SignInView::signInWithGoogle);
    cancelGoogle_ = googleRow_->cancel;
    cancelGoogle_->setText(QStringLiteral("Cancel"));
    cancelGoogle_->setAccessibleDescription(QStringLiteral("Stops waiting for Google."));
    // Silent: the wait ends as cancelled, which shows nothing.
    connect(cancelGoogle_, &QAbstractButton::clicked, this, [this] { model_.account().cancelGoogleSignIn(); });
    column->addRow(googleRow_, googleGroup, VisualColumnLayout::Fill::width, [this] { return googleRow_->room(); });
    column->addRow(new SignInDivider(design, this), dividerGroup, VisualColumnLayout::Fill::width);

    buildFields(*column);

    notice_ = new StatusNoticePill(design, StatusNoticePill::Content{.tone = NemiTone::danger}, this);
    column->addRow(notice_, noticeGroup, VisualColumnLayout::Fill::width, [this] { return notice_->room(); });
    noticeMotion_ = std::make_unique<EntranceMotion>(design, *notice_, NemiMotion::pop);
    keyringNotice_ = new StatusNoticePill(
        design, StatusNoticePill::Content{.tone = NemiTone::info, .text = waitingForKeyringText()}, this);
    column->addRow(
        keyringNotice_, noticeGroup, VisualColumnLayout::Fill::width, [this] { return keyringNotice_->room(); });
    keyringMotion_ = std::make_unique<EntranceMotion>(design, *keyringNotice_, NemiMotion::pop);
    connect(&model_.account(), &AccountService::waitingForKeyringChanged, this, [this] {
        apply(true);
        if (showsKeyringWait()) {
            keyringNotice_->announce();
            Q_EMIT noticeShown();
        }
    });

    buildButtons(*column);
    column->setContentsMargins(column->reach());
    apply(false);
}

SignInView::~SignInView()
{
    for (const auto& token : {autofocus_, refocus_}) {
        if (token) {
            design_.timers().cancel(*token);
        }
    }
}

void SignInView::buildHeader(VisualColumnLayout& column)
{
    mark_ = new NemiMark(design_, NemiExpression::happy, std::nullopt, this);
    mark_->setFixedSize(options_.markSize, options_.markSize);
    column.addRow(mark_, headerGroup, VisualColumnLayout::Fill::centred);
    title_ = new NemiText(design_, QString(), NemiTextStyle::largeTitle, std::nullopt, NemiPalette::ink, this);
    title_->setAlignment(Qt::AlignHCenter);
    title_->setHeading(true);
    column.addRow(title_, headerGroup, VisualColumnLayout::Fill::width);
    auto* subtitle = new NemiText(design_, QStringLiteral("Your tiny desk cat. Always around, never in the way."),
        NemiTextStyle::callout, std::nullopt, NemiPalette::inkSecondary, this);
    subtitle->setAlignment(Qt::AlignHCenter);
    column.addRow(subtitle, headerGroup, VisualColumnLayout::Fill::width);
}

void SignInView::buildFields(VisualColumnLayout& column)
{
    name_ = new NemiPillField(design_, QStringLiteral("Name"), NemiFieldKind::text, Qt::Horizontal, this);
    name_->setPrompt(QStringLiteral("Name (optional)"));
    name_->setSystemImage(QStringLiteral("person.fill"));
    email_ = new NemiPillField(design_, QStringLiteral("Email"), NemiFieldKind::email, Qt::Horizontal, this);
    email_->setPrompt(QStringLiteral("you@example.com"));
    email_->setSystemImage(QStringLiteral("envelope.fill"));
    password_ = new NemiPillField(design_, QStringLiteral("Password"), NemiFieldKind::password, Qt::Horizontal, this);
    password_->setPrompt(QStringLiteral("Password"));
    password_->setSystemImage(QStringLiteral("lock.fill"));
    for (NemiPillField* field : {name_, email_, password_}) {
        column.addRow(field, fieldGroup, VisualColumnLayout::Fill::width, roomOf(field));
    }
    connect(name_, &NemiPillField::textChanged, this, [this](const QString& text) {
        form_.name = text;
        apply(true);
    });
    connect(email_, &NemiPillField::textChanged, this, [this](const QString& text) {
        form_.email = text;
        apply(true);
    });
    connect(password_, &NemiPillField::textChanged, this, [this](const QString& text) {
        form_.password = text;
        apply(true);
    });
    name_->setOnSubmit([this] { focus(*email_); });
    // Onward without a look at the address: the reason line says what is wrong.
    email_->setOnSubmit([this] { focus(*password_); });
    password_->setOnSubmit([this] { submit(); });
    nameMotion_ = std::make_unique<EntranceMotion>(design_, *name_, NemiMotion::morph);

    rule_ = new PasswordRuleChip(design_, this);
    column.addRow(rule_, fieldGroup, VisualColumnLayout::Fill::leading);
}

void SignInView::buildButtons(VisualColumnLayout& column)
{
    primaryButton_ = pill(design_, NemiPillRole::primary, NemiPillSize::large, true, this);
    connect(primaryButton_, &QAbstractButton::clicked, this, &SignInView::submit);
    primary_ = new NemiDisabled(design_, primaryButton_, roomOf(primaryButton_), this);
    column.addRow(primary_, buttonGroup, VisualColumnLayout::Fill::width, [this] { return primary_->room(); });

    const bool standard = options_.style == Style::standard;
    mode_ = pill(design_, standard ? NemiPillRole::secondary : NemiPillRole::text,
        standard ? NemiPillSize::large : NemiPillSize::regular, true, this);
    connect(mode_, &QAbstractButton::clicked, this, &SignInView::switchMode);
    column.addRow(mode_, buttonGroup, VisualColumnLayout::Fill::width, roomOf(mode_));
}

void SignInView::setCompact(bool compact)
{
    if (compact == compact_ || options_.style != Style::standard) {
        return;
    }
    compact_ = compact;
    mark_->setVisible(!compact);
    layout()->setSpacing(compact ? embeddedSpacing : standardSpacing);
    updateGeometry();
}

QMargins SignInView::room() const
{
    return layout()->contentsMargins();
}

bool SignInView::showsName() const
{
    return nameMotion_->isShown();
}

bool SignInView::showsNotice() const
{
    return noticeMotion_->isShown();
}

bool SignInView::showsKeyringWait() const
{
    return keyringMotion_->isShown();
}

void SignInView::bringNoticeIntoSight(QScrollArea& area)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    area.ensureWidgetVisible(primary_, 0, 0);
    area.ensureWidgetVisible(showsKeyringWait() ? keyringNotice_ : notice_, 0, noticeMargin);
}

void SignInView::submit()
{
    if (busy_ || !form_.maySubmit()) {
        return;
    }
    busy_ = Busy::email;
    failure_.reset();
    apply(true);
    if (form_.mode == SignInForm::Mode::signIn) {
        model_.logIn(form_.trimmedEmail(), form_.password, finish(false));
    } else {
        model_.signUp(form_.trimmedEmail(), form_.password, form_.trimmedName(), finish(false));
    }
}

void SignInView::signInWithGoogle()
{
    if (busy_) {
        return;
    }
    busy_ = Busy::google;
    failure_.reset();
    apply(true);
    // Neither read nor checked: the road works with an empty form.
    model_.signInWithGoogle(finish(true));
}

void SignInView::switchMode()
{
    form_.mode = form_.mode == SignInForm::Mode::signIn ? SignInForm::Mode::createAccount : SignInForm::Mode::signIn;
    failure_.reset();
    apply(true);
    Q_EMIT modeChanged();
}

AppModel::SignInDone SignInView::finish(bool viaGoogle)
{
    QPointer<SignInView> self(this);
    return [self, viaGoogle](const Result<void, NemiAPI::Failure>& result) {
        // A view closed meanwhile shows nothing; a success has been applied
        // to the app already.
        if (!self) {
            return;
        }
        self->busy_.reset();
        if (result) {
            self->apply(true);
            self->design_.haptics().fire(NemiHapticKind::success);
            if (self->options_.onSignedIn) {
                self->options_.onSignedIn();
            }
            return;
        }
        self->failure_ = SignInFailure::message(result.error(), viaGoogle);
        self->apply(true);
        if (self->failure_) {
            self->notice_->announce();
            Q_EMIT self->noticeShown();
        }
        self->refocus(SignInFailure::refocus(result.error(), viaGoogle));
    };
}

void SignInView::refocus(std::optional<SignInFailure::Field> field)
{
    if (!field) {
        return;
    }
    if (refocus_) {
        design_.timers().cancel(*refocus_);
    }
    // After the change in hand has been laid out and drawn.
    NemiPillField* target = *field == SignInFailure::Field::email ? email_ : password_;
    refocus_ = design_.timers().schedule(std::chrono::milliseconds(0), [this, target] {
        refocus_.reset();
        focus(*target);
    });
}

void SignInView::focus(NemiPillField& field)
{
    field.focusBinding().setValue(true);
    // The binding may have stayed set while the editor lost the keyboard
    // to another window.
    if (!field.editor()->hasFocus()) {
        field.editor()->setFocus(Qt::OtherFocusReason);
    }
}

void SignInView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (shownOnce_ || !options_.autofocus) {
        return;
    }
    shownOnce_ = true;
    autofocus_ = design_.timers().schedule(autofocusDelay, [this] {
        autofocus_.reset();
        focus(*email_);
    });
}

void SignInView::apply(bool animated)
{
    const bool creating = form_.mode == SignInForm::Mode::createAccount;
    if (title_) {
        title_->setText(options_.firstRun ? QStringLiteral("Hi, I'm Nemi")
                : creating                ? QStringLiteral("Create your account")
                                          : QStringLiteral("Welcome back"));
    }
    if (mark_) {
        mark_->setExpression(failure_ ? NemiExpression::worried
                : busy_               ? NemiExpression::thinking
                                      : NemiExpression::happy);
    }
    const bool idle = !busy_;
    google_->setLoading(busy_ == Busy::google);
    google_->setEnabled(idle);
    googleRow_->setCancelShown(busy_ == Busy::google);
    for (NemiPillField* field : {name_, email_, password_}) {
        field->setEnabled(idle);
    }
    rule_->setMet(form_.passwordLongEnough());
    // A leaving notice keeps its words until it has gone.
    if (failure_) {
        notice_->setText(*failure_);
    }
    primaryButton_->setText(creating ? QStringLiteral("Create account") : QStringLiteral("Sign in"));
    primaryButton_->setLoading(busy_ == Busy::email);
    primaryButton_->setEnabled(idle);
    primary_->setHeld(!form_.maySubmit(), form_.disabledReason().value_or(QString()));
    mode_->setText(creating ? QStringLiteral("Sign in instead") : QStringLiteral("Create account"));
    mode_->setEnabled(idle);
    // Only the flow of this view waits: another form's sign-in is not ours.
    const bool waitsForKeyring = busy_ && model_.account().waitingForKeyring();
    if (animated) {
        nameMotion_->setShown(creating);
        noticeMotion_->setShown(failure_.has_value());
        keyringMotion_->setShown(waitsForKeyring);
    } else {
        nameMotion_->setShownAtOnce(creating);
        noticeMotion_->setShownAtOnce(failure_.has_value());
        keyringMotion_->setShownAtOnce(waitsForKeyring);
    }
}

} // namespace nemi
