#pragma once

#include "model/AppModel.h"
#include "platform/SettingsStore.h"
#include "ui/design/NemiEmptyState.h"

#include <QVBoxLayout>

#include <functional>

namespace nemi {

// Stand in for the onboarding card until it is built: a welcome with one
// button that records onboarding as done, as the card does when it ends.
inline QWidget* standInOnboarding(
    const DesignContext& design, SettingsStore& settings, QWidget* parent, std::function<void()> onFinish)
{
    auto* card = new QWidget(parent);
    auto* box = new QVBoxLayout(card);
    box->addStretch(1);
    box->addWidget(new NemiEmptyState(design,
                       NemiEmptyState::Content{
                           .expression = NemiExpression::happy,
                           .title = QStringLiteral("Welcome to Nemi"),
                           .message = QStringLiteral("Your cat lives on your desktop and helps when you ask."),
                           .actionTitle = QStringLiteral("Get started"),
                           .markSize = 120,
                           .floats = true,
                           .example = std::nullopt,
                           .action =
                               [&settings, onFinish = std::move(onFinish)] {
                                   settings.setValue(AppModel::kOnboardingCompletedKey, true);
                                   onFinish();
                               },
                       },
                       card),
        0, Qt::AlignHCenter);
    box->addStretch(1);
    return card;
}

} // namespace nemi
