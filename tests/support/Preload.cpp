#include "support/Preload.h"

#include <dlfcn.h>

QString PreloadList(const QString& library)
{
    // Present only when this program carries the address sanitizer's runtime.
    void* init = dlsym(RTLD_DEFAULT, "__asan_init");
    Dl_info where {};
    if (!init || !dladdr(init, &where) || !where.dli_fname || !*where.dli_fname)
        return library;
    return QString::fromLocal8Bit(where.dli_fname) + QLatin1Char(':') + library;
}
