/*
 * Runs poppler's command-line tools on a printed PDF for tests: pdftotext for text and word boxes,
 * pdfinfo for page count and size, pdftoppm for a page image. Every call goes through run, which
 * fails the running test on any tool error but still returns empty output. Callers then go on with
 * that, giving an empty text, no words, a count of 0, an empty size or a null image.
 */
#include "support/PdfText.h"

#include <QProcess>
#include <algorithm>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {
QByteArray run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // This waits up to a minute, and reports a crash, timeout or non-zero exit with the tool's
    // error output. qFail records the failure but does not leave the caller.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        QTest::qFail(qPrintable(program + QStringLiteral(" failed: ") + QString::fromUtf8(p.readAllStandardError())),
                     __FILE__, __LINE__);
        return {};
    }
    return p.readAllStandardOutput();
}
} // namespace

QString PdfText(const QString& pdfPath)
{
    return QString::fromUtf8(run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfPath, QStringLiteral("-")}));
}

QList<PdfWord> PdfWords(const QString& pdfPath)
{
    const QString html =
        QString::fromUtf8(run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdfPath, QStringLiteral("-")}));
    // One pattern for both tags keeps page starts and words in document order, so a running
    // counter can give each word its page, starting at 1.
    static const QRegularExpression pageOrWord(
        QStringLiteral("<page |<word xMin=\"(-?[0-9.]+)\" yMin=\"(-?[0-9.]+)\" xMax=\"(-?[0-9.]+)\" yMax=\"(-?[0-9.]+)\">([^<]*)</word>"));
    QList<PdfWord> words;
    int page = 0;
    for (auto it = pageOrWord.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        QString text = m.captured(5);
        text.replace(QLatin1String("&apos;"), QLatin1String("'")).replace(QLatin1String("&quot;"), QLatin1String("\""));
        text.replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"));
        // &amp; goes last, so an escaped "&amp;lt;" ends as the text "&lt;" and not as "<".
        text.replace(QLatin1String("&amp;"), QLatin1String("&"));
        // pdftotext gives points; times 20 gives twips, e.g. xMin 72.5 becomes 1450.
        words << PdfWord{page, m.captured(1).toDouble() * 20, m.captured(2).toDouble() * 20, text,
                         m.captured(3).toDouble() * 20, m.captured(4).toDouble() * 20};
    }
    // In reading order: the tool gives them in the order the file draws them.
    std::stable_sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) {
        if (a.page != b.page)
            return a.page < b.page;
        // Tops within 20 twips (one point) count as one line and sort left to right: y 1000 and
        // 1015 share a line, 1000 and 1030 do not.
        if (qAbs(a.y - b.y) > 20)
            return a.y < b.y;
        return a.x < b.x;
    });
    return words;
}

int PdfPageCount(const QString& pdfPath)
{
    const QString info = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {pdfPath}));
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QSizeF PdfPageSize(const QString& pdfPath)
{
    const QString info = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {pdfPath}));
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

QImage PdfPage(const QString& pdfPath, int page, int dpi, bool grey)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    QStringList args{QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                     QString::number(page), QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile"),
                     pdfPath, prefix};
    if (grey)
        args.prepend(QStringLiteral("-gray"));
    run(QStringLiteral("pdftoppm"), args);
    // -singlefile writes prefix.png with no page number. The image is read here, before dir and
    // its file are deleted on return.
    return QImage(prefix + QStringLiteral(".png"));
}
