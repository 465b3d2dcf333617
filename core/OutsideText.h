#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The one reading of the bytes of a text file written outside the program (a spreadsheet's CSV,
// a saved page, an older export): a UTF-8 mark is dropped; a UTF-16 mark (little or big end
// first) reads the rest as UTF-16; without a mark, zero bytes in every other place of the first
// bytes ("N\0a\0" or "\0N\0a") read it as UTF-16 of that order; otherwise it is UTF-8, where each
// byte that is no part of a whole UTF-8 letter is read as Windows-1252, the 8-bit form older files
// were written in (so a file of either kind, or of both, reads as typed).
QString DecodeOutsideText(const QByteArray& bytes);

// The same reading a piece at a time, for a file too large to hold whole: each feed gives the text
// of the bytes fed so far up to the last whole line (or whole letter, for a line longer than a
// megabyte); finish gives the rest. The kind of text is decided on the first bytes, as above.
class OutsideTextDecoder {
public:
    QString feed(QByteArrayView bytes);
    QString finish();

private:
    QString take(bool last);
    enum class Kind { Undecided, Utf16LE, Utf16BE, Mixed };
    Kind m_kind = Kind::Undecided;
    QByteArray m_pending;
    QString m_utf16Tail; // a UTF-16 letter whose second half has not come yet
};
