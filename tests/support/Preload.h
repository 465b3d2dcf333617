#pragma once

#include <QString>

// The LD_PRELOAD value that loads `library` into a child of this test program. In a sanitized build
// the sanitizer's runtime must be the first library loaded, so it is named first; otherwise the
// child refuses to start.
QString PreloadList(const QString& library);
