#include "ui/onboarding/StepViews.h"

#include "cats/CatStore.h"
#include "core/app/MenuKeyEquivalent.h"
#include "core/text/Wording.h"
#include "ui/account/SignInView.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiChip.h"
#include "ui/design/NemiHaptics.h"
#include "ui/design/NemiSparkles.h"
#include "ui/design/NemiSymbol.h"
#include "ui/design/NemiText.h"
#include "ui/design/CentredRow.h"
#include "ui/onboarding/OnboardingAccessibility.h"
#include "ui/onboarding/Bobbing.h"
#include "ui/onboarding/HowRow.h"
#include "ui/onboarding/PermissionRow.h"
#include "ui/onboarding/StepHeader.h"

#include <QBoxLayout>

namespace nemi {

namespace {

// The texts that are at most this wide.
constexpr int textWidth = 440;

// A column with that spacing between its parts; the
// floating marks keep room for the float, which the space after them gives back.
QVBoxLayout* column(QWidget& step, int spacing)
{
    auto* layout = new QVBoxLayout(&step);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

NemiText* centred(const DesignContext& design, const QString& text, NemiTextStyle style, NemiPalette colour)
{
    auto* out = new NemiText(design, text, style, std::nullopt, colour);
    out->setAlignment(Qt::AlignHCenter);
    out->setMaximumWidth(textWidth);
    return out;
}

// The chat bar's hot key, and the one that stops everything, as the tray
// menu writes them.
QString chatKeys()
{
    return MenuKeyEquivalent::askAnywhere().text();
}

QString stopKeys()
{
    return MenuKeyEquivalent::stopEverything().text();
}

} // namespace

HiStep::HiStep(const DesignContext& design, QWidget* parent)
    : QWidget(parent)
    , mark_(new Bobbing(design, NemiExpression::delighted, QStringLiteral("Nemi, smiling"), 200))
{
    auto* layout = column(*this, 0);
    layout->addWidget(mark_, 0, Qt::AlignHCenter);
    layout->addSpacing(24 - static_cast<int>(Bobbing::amplitude));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(8);
    auto* title = centred(design, QStringLiteral("Hi, I'm Nemi"), NemiTextStyle::display, NemiPalette::ink);
    title->setHeading(true);
    texts->addLayout(centredRow(title));
    texts->addLayout(centredRow(centred(design, QStringLiteral("Your tiny desk cat. Always around, never in the way."),
        NemiTextStyle::body, NemiPalette::ink)));
    texts->addLayout(centredRow(centred(design, QStringLiteral("Naps on your windows and never forgets lunch."),
        NemiTextStyle::callout, NemiPalette::inkSecondary)));
    layout->addLayout(texts);
}

SignInStep::SignInStep(const DesignContext& design, AppModel& model, std::function<void()> next, QWidget* parent)
    : QWidget(parent)
    , form_(new SignInView(model, design,
          SignInView::Options{.style = SignInView::Style::embedded,
              .firstRun = false,
              .autofocus = true,
              .markSize = 120,
              .onSignedIn = std::move(next)}))
{
    auto* layout = column(*this, 16);
    layout->addWidget(new StepHeader(design, QStringLiteral("Sign in to Nemi"),
        QStringLiteral("Chat with your cat and make new ones."), NemiTextStyle::title));
    layout->addWidget(form_);
}

MeetCatStep::MeetCatStep(
    const DesignContext& design, const CatStageFactory& stages, const CatStore& store, const QString& name, QWidget* parent)
    : QWidget(parent)
    , stage_(stages(store.activeID(), name, stageSize, nullptr))
    , header_(new StepHeader(design, QStringLiteral("Meet ") + name,
          QStringLiteral("Give it a click and see what it does. It lives on your desktop and naps on your windows."),
          NemiTextStyle::largeTitle))
{
    auto* layout = column(*this, 24);
    layout->addWidget(stage_, 0, Qt::AlignHCenter);
    layout->addWidget(header_);
}

StopHint::StopHint(const DesignContext& design, QWidget* parent)
    : QWidget(parent)
    , spoken_(Wording::forLinux(u"Control, Option, Command, period stops everything, any time."))
{
    installOnboardingAccessibility();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new NemiSymbol(design, QStringLiteral("hand.raised.fill"), 18), 0, Qt::AlignVCenter);
    row->addWidget(new NemiChip(design, stopKeys(), std::nullopt, NemiChipStyle::keycap()), 0, Qt::AlignVCenter);
    row->addWidget(new NemiText(design, QStringLiteral("stops everything, any time."), NemiTextStyle::callout),
        0, Qt::AlignVCenter);
}

TalkStep::TalkStep(const DesignContext& design, QWidget* parent)
    : QWidget(parent)
    , stopHint_(new StopHint(design))
{
    auto* layout = column(*this, 20);
    layout->addWidget(new StepHeader(design, QStringLiteral("How to talk to me"),
        QStringLiteral("Ask for a reminder, an app, a file or a web search. Or just chat."), NemiTextStyle::title));

    const struct {
        const char* symbol;
        const char16_t* title;
        const char16_t* detail;
        std::optional<QString> keycap;
    } ways[] = {
        {"cursorarrow.click.2", u"Click your cat", u"Click it and a chat bar pops up.", std::nullopt},
        {"keyboard", u"Press the shortcut", u"Ask from any app.", chatKeys()},
        {"menubar.rectangle", u"Use the menu bar cat", u"Chats, settings and a pause button live up top.", std::nullopt},
    };
    auto* rows = new QVBoxLayout;
    rows->setSpacing(12);
    for (const auto& way : ways) {
        rows->addWidget(new HowRow(design, QString::fromLatin1(way.symbol), Wording::forLinux(way.title),
            Wording::forLinux(way.detail), way.keycap));
    }
    layout->addLayout(rows);

    layout->addWidget(stopHint_, 0, Qt::AlignHCenter);
}

PermissionsStep::PermissionsStep(const DesignContext& design, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = column(*this, 20);
    layout->addWidget(new StepHeader(design, QStringLiteral("Want me to do more on my own?"),
        QStringLiteral("I can move files, close apps, click and type for you. I ask once, the first time I need to, "
                       "and then I just do it."),
        NemiTextStyle::title));
    auto* rows = new QVBoxLayout;
    rows->setSpacing(12);
    rows->addWidget(new PermissionRow(design, 1, QStringLiteral("See your screen"),
        QStringLiteral("So I can read what's on it when you ask me to.")));
    rows->addWidget(new PermissionRow(design, 2, QStringLiteral("Click and type"),
        QStringLiteral("So I can press buttons for you. I still ask before anything risky.")));
    layout->addLayout(rows);
    layout->addLayout(centredRow(centred(design,
        Wording::forLinux(u"Both are off until you say yes. When I first need them I'll ask once, "
                          u"and macOS will ask too. You can switch me off in Settings any time."),
        NemiTextStyle::callout, NemiPalette::inkSecondary)));
}

DoneStep::DoneStep(const DesignContext& design, const QString& name, QWidget* parent)
    : QWidget(parent)
    , design_(design)
    , mark_(new Bobbing(design, NemiExpression::delighted, QStringLiteral("Nemi, delighted"), 180))
    , sparkles_(NemiSparkles::over(design, *mark_))
    , header_(new StepHeader(design, QStringLiteral("You're all set"),
          QStringLiteral("Click ") + name + QStringLiteral(" on your desktop, or press the shortcut to ask me anything."),
          NemiTextStyle::largeTitle))
{
    auto* layout = column(*this, 0);
    layout->addWidget(mark_, 0, Qt::AlignHCenter);
    layout->addSpacing(24 - static_cast<int>(Bobbing::amplitude));
    layout->addWidget(header_);
    layout->addSpacing(24);
    layout->addWidget(new NemiChip(design, chatKeys(), std::nullopt, NemiChipStyle::keycap()), 0, Qt::AlignHCenter);
}

DoneStep::~DoneStep()
{
    leave();
}

int DoneStep::sparkles() const
{
    return sparkles_->trigger();
}

void DoneStep::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        wait_ = design_.timers().schedule(celebrationWait, [this] {
            wait_.reset();
            celebrate();
        });
    }
}

void DoneStep::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    leave();
}

void DoneStep::leave()
{
    if (wait_) {
        design_.timers().cancel(*std::exchange(wait_, std::nullopt));
        celebrate();
    }
}

void DoneStep::celebrate()
{
    sparkles_->setTrigger(sparkles_->trigger() + 1);
    design_.haptics().fire(NemiHapticKind::success);
}

} // namespace nemi
