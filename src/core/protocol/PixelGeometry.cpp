#include "core/protocol/PixelGeometry.h"

#include <algorithm>
#include <array>

namespace nemi {

namespace {

template <std::size_t N>
std::optional<std::array<std::int64_t, N>> pixelNumbers(const JSONValue* value)
{
    const JSONArray* array = value ? value->array() : nullptr;
    if (!array || array->size() != N) {
        return std::nullopt;
    }
    std::array<std::int64_t, N> numbers{};
    for (std::size_t i = 0; i < N; ++i) {
        const auto number = (*array)[i].integerValue();
        if (!number || *number < 0 || *number > ComputerLimits::maxPixel) {
            return std::nullopt;
        }
        numbers[i] = *number;
    }
    return numbers;
}

} // namespace

bool isWholeNumbers(const JSONValue* value, std::size_t count)
{
    const JSONArray* array = value ? value->array() : nullptr;
    return array && array->size() == count
        && std::ranges::all_of(*array, [](const JSONValue& number) { return number.integerValue().has_value(); });
}

std::optional<PixelPoint> PixelPoint::fromJson(const JSONValue* value)
{
    const auto numbers = pixelNumbers<2>(value);
    if (!numbers) {
        return std::nullopt;
    }
    return PixelPoint{(*numbers)[0], (*numbers)[1]};
}

JSONValue PixelPoint::json() const
{
    return JSONArray{JSONValue(x), JSONValue(y)};
}

std::optional<PixelRegion> PixelRegion::fromJson(const JSONValue* value)
{
    const auto numbers = pixelNumbers<4>(value);
    if (!numbers) {
        return std::nullopt;
    }
    return PixelRegion{(*numbers)[0], (*numbers)[1], (*numbers)[2], (*numbers)[3]};
}

JSONValue PixelRegion::json() const
{
    return JSONArray{JSONValue(x0), JSONValue(y0), JSONValue(x1), JSONValue(y1)};
}

} // namespace nemi
