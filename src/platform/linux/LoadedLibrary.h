#pragma once

#include "core/Result.h"

#include <QString>

#include <memory>

namespace nemi {

// A shared library loaded into the process (dlopen), unloaded when this
// goes. Its symbols resolve at load, and stay its own.
class LoadedLibrary {
public:
    // Why not, as the system's loader says it (naming the file), when the
    // file is missing or cannot be loaded as a library; a path that is not
    // absolute is never looked for.
    static Result<std::unique_ptr<LoadedLibrary>> open(const QString& path);
    ~LoadedLibrary();
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    // The address of an exported symbol; null when the library has none.
    void* symbol(const char* name) const;

    // The folder of the running program, where its own modules sit: read from
    // /proc/self/exe, so it holds however the program was started. Empty when
    // it cannot be read.
    static QString programFolder();

private:
    explicit LoadedLibrary(void* handle);
    void* m_handle;
};

} // namespace nemi
