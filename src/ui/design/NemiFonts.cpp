#include "ui/design/NemiFonts.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace nemi {

QFont::Weight qtWeight(NemiFontWeight weight)
{
    switch (weight) {
    case NemiFontWeight::regular:
        return QFont::Normal;
    case NemiFontWeight::medium:
        return QFont::Medium;
    case NemiFontWeight::semibold:
        return QFont::DemiBold;
    case NemiFontWeight::bold:
        return QFont::Bold;
    case NemiFontWeight::heavy:
        return QFont::ExtraBold;
    }
    return QFont::Normal;
}

QFont nemiFont(const NemiTypeSetting& setting)
{
    QFont font;
    if (setting.monospaced) {
        font.setFamilies({QStringLiteral("M PLUS 1 Code"), QStringLiteral("DejaVu Sans Mono")});
        font.setStyleHint(QFont::Monospace);
    } else {
        font.setFamilies({QStringLiteral("M PLUS 2"), QStringLiteral("DejaVu Sans")});
        font.setStyleHint(QFont::SansSerif);
    }
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(setting.size))));
    font.setWeight(qtWeight(setting.weight));
    font.setLetterSpacing(QFont::AbsoluteSpacing, setting.tracking);
    font.setCapitalization(setting.upperCase ? QFont::AllUppercase : QFont::MixedCase);
    font.setKerning(true);
    return font;
}

QFont nemiFont(NemiTextStyle style, std::optional<NemiFontWeight> weight, double textScale)
{
    return nemiFont(typeSetting(style, weight, textScale));
}

} // namespace nemi
