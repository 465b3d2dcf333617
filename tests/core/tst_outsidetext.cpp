#include "core/OutsideText.h"
#include "support/TextBytes.h"

#include <QTest>

class tst_OutsideText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void decodes_data();
    void decodes();
    void decodesPieceByPiece_data() { decodes_data(); }
    void decodesPieceByPiece();
};

void tst_OutsideText::decodes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    const QString heading = QStringLiteral("Name,Sex,Colour\r\nBel'la,F,Rötlich 🐇\r\n");
    QTest::newRow("UTF-8") << heading.toUtf8() << heading;
    QTest::newRow("UTF-8 with mark") << "\xEF\xBB\xBF" + heading.toUtf8() << heading;
    QTest::newRow("UTF-16 LE with mark") << "\xFF\xFE" + Utf16Bytes(heading, false) << heading;
    QTest::newRow("UTF-16 BE with mark") << "\xFE\xFF" + Utf16Bytes(heading, true) << heading;
    QTest::newRow("UTF-16 LE without mark") << Utf16Bytes(heading, false) << heading;
    QTest::newRow("UTF-16 BE without mark") << Utf16Bytes(heading, true) << heading;
    // Latin-1 letters, and Windows-1252's own (0x80 euro, 0x92 apostrophe).
    QTest::newRow("8-bit") << QByteArray("Name\nR\xF6tlich \x80 O\x92Hara") << QStringLiteral("Name\nRötlich € O’Hara");
    // A UTF-8 file with one line typed in an 8-bit editor keeps both kinds of letters.
    QTest::newRow("UTF-8 and 8-bit") << QByteArray("Zo\xC3\xAB,F\nR\xF6tlich \x92 \xF0\x9F\x90\x87,M\n")
                                     << QStringLiteral("Zoë,F\nRötlich ’ 🐇,M\n");
    // Bytes that only start a UTF-8 letter, or make an overlong or surrogate form, are 8-bit letters.
    QTest::newRow("broken sequences") << QByteArray("a\xC3 b\xE0\x80\x80 \xED\xA0\x80 \xC3\xA9")
                                      << QStringLiteral("aÃ bà€€ í\u00A0€ é");
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("mark only") << QByteArray("\xEF\xBB\xBF") << QString();
    // A stray NUL in a UTF-8 file keeps it UTF-8; so does one character that happens to look like a pair.
    QTest::newRow("UTF-8 with a NUL") << QByteArray("Name,Sex\n\0Bo,M\n", 15) << QString::fromUtf8("Name,Sex\n\0Bo,M\n", 15);
    QTest::newRow("single letter") << QByteArray("A") << QStringLiteral("A");
}

void tst_OutsideText::decodes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(DecodeOutsideText(bytes), text);
}

// Fed in pieces of any size (a letter or a line end cut between two), a long text reads as the
// whole file does.
void tst_OutsideText::decodesPieceByPiece()
{
    QFETCH(QByteArray, bytes);
    qsizetype mark = 0;
    for (const char* m : {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"}) {
        if (bytes.startsWith(m))
            mark = qsizetype(qstrlen(m));
    }
    const QByteArray long_ = bytes.left(mark) + bytes.mid(mark).repeated(300);
    const QString whole = DecodeOutsideText(long_);
    for (const qsizetype piece : {1, 2, 3, 5, 7, 1000, 4096}) {
        OutsideTextDecoder decoder;
        QString joined;
        for (qsizetype p = 0; p < long_.size(); p += piece)
            joined += decoder.feed(QByteArrayView(long_).sliced(p, std::min(piece, long_.size() - p)));
        joined += decoder.finish();
        QCOMPARE(joined, whole);
    }
}

QTEST_GUILESS_MAIN(tst_OutsideText)
#include "tst_outsidetext.moc"
