#include "core/design/NemiRGBA.h"

#include <cstdint>

namespace nemi {

std::optional<NemiRGBA> NemiRGBA::fromHex(QStringView hex)
{
    if (hex.startsWith(u'#')) {
        hex = hex.mid(1);
    }
    if (hex.size() != 6 && hex.size() != 8) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const QChar c : hex) {
        const char16_t u = c.unicode();
        int digit = 0;
        if (u >= u'0' && u <= u'9') {
            digit = u - u'0';
        } else if (u >= u'a' && u <= u'f') {
            digit = u - u'a' + 10;
        } else if (u >= u'A' && u <= u'F') {
            digit = u - u'A' + 10;
        } else {
            return std::nullopt;
        }
        value = value * 16 + static_cast<std::uint64_t>(digit);
    }
    double alpha = 1.0;
    if (hex.size() == 8) {
        alpha = static_cast<double>(value & 0xFF) / 255.0;
        value >>= 8;
    }
    return NemiRGBA{static_cast<double>((value >> 16) & 0xFF) / 255.0,
        static_cast<double>((value >> 8) & 0xFF) / 255.0, static_cast<double>(value & 0xFF) / 255.0, alpha};
}

NemiRGBA NemiRGBA::hexOrMagenta(QStringView hex)
{
    return fromHex(hex).value_or(magenta);
}

} // namespace nemi
