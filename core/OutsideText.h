#pragma once

#include <QByteArray>
#include <QString>

// The one reading of the bytes of a text file written outside the program (a spreadsheet's CSV,
// a saved page, an older export): a UTF-8 mark is dropped; a UTF-16 mark (little or big end
// first) reads the rest as UTF-16; without a mark, zero bytes in every other place of the first
// bytes ("N\0a\0" or "\0N\0a") read it as UTF-16 of that order; otherwise it is UTF-8, where each
// byte that is no part of a whole UTF-8 letter is read as Windows-1252, the 8-bit form older files
// were written in (so a file of either kind, or of both, reads as typed).
QString DecodeOutsideText(const QByteArray& bytes);
