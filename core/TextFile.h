#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Text files the program reads may be UTF-8 or Windows-1252 and may end lines with CR LF, LF or CR.
// nullopt when the file cannot be read. These open through core/OwnFile: never waiting on a pipe,
// skipping (and saying once) what is not a regular file.
std::optional<QStringList> ReadTextLines(const QString& path);
// The whole file as text (UTF-8 or Windows-1252, a UTF-8 mark dropped); nullopt when it cannot be read.
std::optional<QString> ReadText(const QString& path);
QString DecodeText(const QByteArray& bytes);

// Replaces the file with the lines, each ending CR LF, UTF-8; written whole or not at all.
bool WriteTextLines(const QString& path, const QStringList& lines);
// Appends one line ending CR LF, UTF-8.
bool AppendTextLine(const QString& path, const QString& line);
