#pragma once

typedef struct _GSettings GSettings;

namespace nemi {

// The settings object of a desktop schema that holds the key, or nothing
// when the schema is not installed or lacks the key: GSettings aborts the
// program for either, so both are looked up first. The caller unrefs it.
GSettings* openGSettings(const char* schemaId, const char* key);

} // namespace nemi
