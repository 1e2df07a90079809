#include "platform/linux/LoadedLibrary.h"

#include <QFileInfo>

#include <dlfcn.h>

namespace nemi {

LoadedLibrary::LoadedLibrary(void* handle)
    : m_handle(handle)
{
}

Result<std::unique_ptr<LoadedLibrary>> LoadedLibrary::open(const QString& path)
{
    // A bare name would be looked for along the library search path.
    if (!QFileInfo(path).isAbsolute()) {
        return failure(QStringLiteral("\"%1\" is not an absolute path").arg(path));
    }
    // The loader keeps one error text per thread: read at once, on this one.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        return failure(why ? QString::fromLocal8Bit(why) : path + QStringLiteral(": the loader gave no reason"));
    }
    return std::unique_ptr<LoadedLibrary>(new LoadedLibrary(handle));
}

LoadedLibrary::~LoadedLibrary()
{
    dlclose(m_handle);
}

void* LoadedLibrary::symbol(const char* name) const
{
    return dlsym(m_handle, name);
}

QString LoadedLibrary::programFolder()
{
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return program.isEmpty() ? QString() : QFileInfo(program).absolutePath();
}

} // namespace nemi
