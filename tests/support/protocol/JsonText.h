#pragma once

#include "core/protocol/JSONValue.h"

#include <gtest/gtest.h>

namespace nemi::test {

// A JSON object written out in a test; a text that is not one fails the test.
inline JSONObject object(const char* text)
{
    auto decoded = decodeJSONObject(QByteArray(text));
    EXPECT_TRUE(decoded.has_value()) << text;
    return decoded.value_or(JSONObject{});
}

} // namespace nemi::test
