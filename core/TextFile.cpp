/*
 * Reads and writes line-based text files through the OwnFile helpers. Reading decodes the bytes
 * with DecodeOutsideText and splits them on any kind of line end; writing encodes UTF-8 and ends
 * every line with CR LF.
 */
#include "core/TextFile.h"

#include "core/Leftovers.h"
#include "core/OutsideText.h"
#include "core/OwnFile.h"

std::optional<QString> ReadText(const QString& path)
{
    const std::optional<QByteArray> bytes = ReadOwnFile(path);
    if (!bytes)
        return std::nullopt;
    return DecodeOutsideText(*bytes);
}

std::optional<QStringList> ReadTextLines(const QString& path)
{
    std::optional<QString> read = ReadText(path);
    if (!read)
        return std::nullopt;
    QString& text = *read;
    // CR LF is replaced before a lone CR, so that each pair becomes one break and not two. For
    // example, "a\r\nb\r" becomes "a\nb\n", which splits into "a", "b" and "".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the line end of the last line starts no new line
    return lines;
}

bool WriteTextLines(const QString& path, const QStringList& lines)
{
    if (!OwnFileReplaceable(path))
        return false;
    SaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray data;
    for (const QString& line : lines) {
        data += line.toUtf8();
        data += "\r\n";
    }
    // A short write returns before commit, so the file is not replaced.
    if (f.write(data) != data.size())
        return false;
    return f.commit();
}

bool AppendTextLine(const QString& path, const QString& line)
{
    return AppendOwnFile(path, line.toUtf8() + "\r\n");
}
