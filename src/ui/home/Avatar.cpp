#include "ui/home/Avatar.h"

#include "core/design/NemiGradient.h"
#include "core/text/Graphemes.h"
#include "core/text/TextEdges.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiColors.h"

#include <QPainter>
#include <QPainterPath>

namespace nemi {

Avatar::Avatar(const DesignContext& design, std::optional<QString> email, int side, QWidget* parent)
    : QWidget(parent)
    , design_(design)
    , side_(side)
    , initial_(initial(email))
{
    setFixedSize(side, side);
    design_.repaintOnSchemeChange(*this);
}

QString Avatar::initial(const std::optional<QString>& email)
{
    if (email) {
        for (const QString& character : graphemes(*email)) {
            // A letter or number with its marks: the base decides.
            const char32_t base = character.toUcs4().value(0);
            if (QChar::isLetterOrNumber(base)) {
                return withFirstUpper(character);
            }
        }
    }
    return fallback.toString();
}

void Avatar::setEmail(std::optional<QString> email)
{
    initial_ = initial(email);
    update();
}

void Avatar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = design_.scheme();
    const QRectF circle(0, 0, side_, side_);
    QPainterPath path;
    path.addEllipse(circle);
    painter.fillPath(path, linearGradient(NemiGradient::deepPill, scheme, circle.topLeft(), circle.bottomLeft()));
    QFont font = painter.font();
    font.setPixelSize(qRound(side_ * 0.42));
    font.setWeight(QFont::Black);
    painter.setFont(font);
    painter.setPen(toQColor(NemiPalette::onDeepFill, scheme));
    painter.drawText(circle, Qt::AlignCenter, initial_);
}

} // namespace nemi
