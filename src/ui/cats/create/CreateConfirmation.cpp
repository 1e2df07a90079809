#include "ui/cats/create/CreateConfirmation.h"

#include "ui/design/NemiConfirmation.h"

namespace nemi::CreateConfirmation {

NemiConfirmation* ask(const DesignContext& design, QWidget& parent, const Content& content,
    std::function<void()> onConfirm)
{
    return NemiConfirmation::ask(design,
        {
            .title = content.title,
            .message = content.message,
            .act = content.confirmTitle,
            .keep = QStringLiteral("Keep going"),
        },
        parent, [onConfirm = std::move(onConfirm)](bool acts) {
            if (acts) {
                onConfirm();
            }
        });
}

} // namespace nemi::CreateConfirmation
