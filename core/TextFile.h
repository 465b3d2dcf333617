#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Text files the program reads are decoded as DecodeOutsideText does (UTF-8, UTF-16 or Windows-1252)
// and may end lines with CR LF, LF or CR.
// nullopt when the file cannot be read. These open through core/OwnFile: never waiting on a pipe,
// skipping (and saying once) what is not a regular file.
std::optional<QStringList> ReadTextLines(const QString& path);
// The whole file as text, its mark dropped; nullopt when it cannot be read.
std::optional<QString> ReadText(const QString& path);

// Replaces the file with the lines, each ending CR LF, UTF-8; written whole or not at all.
bool WriteTextLines(const QString& path, const QStringList& lines);
// Appends one line ending CR LF, UTF-8.
bool AppendTextLine(const QString& path, const QString& line);
