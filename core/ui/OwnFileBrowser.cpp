#include "core/ui/OwnFileBrowser.h"

#include "core/OwnFile.h"

#include <QImage>

QVariant OwnFileBrowser::loadResource(int type, const QUrl& name)
{
    const QUrl url = name.isRelative() && !source().isEmpty() ? source().resolved(name) : name;
    if (url.scheme() == QLatin1String("qrc"))
        return QTextBrowser::loadResource(type, url); // built into the program
    // The largest page or picture the viewer is given; a larger one is not the program's own.
    constexpr qint64 kLargest = 64 << 20;
    // A name with no page to resolve it against is not looked for in the working folder.
    if (url.isLocalFile()) {
        if (std::optional<QByteArray> bytes = ReadOwnFile(url.toLocalFile(), kLargest))
            return *bytes;
    }
    // Nothing to show, said as an empty answer: given none, the document and its picture handler
    // would open the file themselves, and wait on a pipe.
    if (type == QTextDocument::ImageResource) {
        QImage none(1, 1, QImage::Format_ARGB32);
        none.fill(Qt::transparent);
        return none;
    }
    return QByteArray();
}
