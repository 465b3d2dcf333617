/*
 * Table-driven checks of the text helpers: apostrophe coding for storage, shortening and word
 * wrap, breaking text only between whole letters, trimming and prefix stripping, country and sex
 * words, byte-limited file-name cuts, suggested file names, and marking control characters in
 * names that come from elsewhere. Helpers that read the current user or the title list get a
 * TestEnv and set the app() state first; the others are called with their arguments alone.
 */
#include "core/AppState.h"
#include "core/Errors.h"
#include "core/LineBreaks.h"
#include "core/TextUtils.h"
#include "core/User.h"
#include "support/TestEnv.h"

#include <QTest>

namespace {
const QString CrLf = QStringLiteral("\r\n");

// Replaces app().currentUser with a new User that holds only a country and the two sex words,
// which LocalWord and GetSexWord read; callers build a TestEnv first.
void setUser(const QString& country, const QString& male = {}, const QString& female = {})
{
    auto user = std::make_shared<User>();
    user->Country = country;
    user->Male = male;
    user->Female = female;
    app().currentUser = user;
}
} // namespace

class tst_TextUtils : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void quotes_data();
    void quotes();
    void shortText_data();
    void shortText();
    void shortTextRefusesTinyMaximum();
    void wordWrap_data();
    void wordWrap();
    void linesBreakBetweenWholeLetters_data();
    void linesBreakBetweenWholeLetters();
    void trimsAndPrefixes_data();
    void trimsAndPrefixes();
    void stripTitlePrefix_data();
    void stripTitlePrefix();
    void localWord_data();
    void localWord();
    void sexWord_data();
    void sexWord();
    void cutToFileNameBytes_data();
    void cutToFileNameBytes();
    void suggestedFileName_data();
    void suggestedFileName();
    void namesFromElsewhere_data();
    void namesFromElsewhere();
};

// EncodeQuote turns every apostrophe into "$", and DecodeQuote turns "$" back into an apostrophe
// unless a digit follows it.
void tst_TextUtils::quotes_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("decoded");
    QTest::newRow("plain") << "Bella" << "Bella" << "Bella";
    QTest::newRow("apostrophe") << "O'Brien's Bo" << "O$Brien$s Bo" << "O'Brien's Bo";
    QTest::newRow("apostrophe at end") << "Jones'" << "Jones$" << "Jones'";
    // Each apostrophe is coded on its own, so two in a row become "$$" and return as two.
    QTest::newRow("two in a row") << "a''b" << "a$$b" << "a''b";
    // "$" before a digit is a price and survives; so an apostrophe before a digit comes back as "$".
    QTest::newRow("height 5'2") << "5'2 tall" << "5$2 tall" << "5$2 tall";
    QTest::newRow("price") << "$25 each" << "$25 each" << "$25 each";
    QTest::newRow("empty") << "" << "" << "";
}

void tst_TextUtils::quotes()
{
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    QFETCH(QString, decoded);
    QCOMPARE(EncodeQuote(shown), stored);
    QCOMPARE(DecodeQuote(stored), decoded);
}

// When the text is too long, it keeps maximum minus 2 characters and adds "...": 20 keeps 18, 10
// keeps 8 of the decoded text, and 2 keeps only the dots. Text exactly at the maximum is left
// whole.
void tst_TextUtils::shortText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QString>("expected");
    const QString forty = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789ABCD");
    QTest::newRow("40 chars, max 20") << forty << 20 << forty.left(18) + "...";
    QTest::newRow("exactly max") << forty.left(20) << 20 << forty.left(20);
    // CR LF becomes two blanks before measuring, so 18 characters fit within 60.
    QTest::newRow("CR LF as two blanks") << "line one\r\nline two" << 60 << "line one  line two";
    QTest::newRow("decoded before cut") << "O$Brien$s field" << 10 << "O'Brien'...";
    QTest::newRow("max 2 with cut") << "abc" << 2 << "...";
    QTest::newRow("max 0, empty") << "" << 0 << "";
}

void tst_TextUtils::shortText()
{
    QFETCH(QString, text);
    QFETCH(int, maximum);
    QFETCH(QString, expected);
    QCOMPARE(ShortText(text, maximum), expected);
}

void tst_TextUtils::shortTextRefusesTinyMaximum()
{
    // A maximum of 1 has no room for the rule above and throws AppError.
    QVERIFY_THROWS_EXCEPTION(AppError, ShortText(QStringLiteral("abc"), 1));
}

// The result always ends in CrLf, even for empty text. A blank stays at the end of the line it
// closes: width 10 gives "the quick " and then "brown fox".
void tst_TextUtils::wordWrap_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    QTest::newRow("two lines") << "the quick brown fox" << 10 << "the quick " + CrLf + "brown fox" + CrLf;
    QTest::newRow("fits") << "  short text  " << 26 << "short text" + CrLf;
    QTest::newRow("empty") << "" << 10 << CrLf;
    QTest::newRow("CR LF kept where it fits") << "ab cd\r\nef gh" << 10 << "ab cd\r\nef gh" + CrLf;
    // A CR LF already in the text is kept as it is, inside the line that follows the break.
    QTest::newRow("CR LF after a full line")
        << "aaaa bbbbbbbbbb\r\ncc" << 10 << "aaaa " + CrLf + "bbbbbbbbbb\r\ncc" + CrLf;
    // A long word: the pending words go first, then the word in pieces of width + 1, in order.
    QTest::newRow("long word in the middle")
        << "ab abcdefghijklmnop cd" << 5
        << "ab " + CrLf + "abcdef" + CrLf + "ghijkl" + CrLf + "mnop " + CrLf + "cd" + CrLf;
    // A long word is cut only when a blank follows it; at the end of the text, or in text with no
    // blank at all, it stays whole.
    QTest::newRow("long first word") << "abcdefghij kl" << 4 << "abcde" + CrLf + "fghij " + CrLf + "kl" + CrLf;
    QTest::newRow("no blank is never broken") << "abcdefghijklmnop" << 5 << "abcdefghijklmnop" + CrLf;
    QTest::newRow("long last word on its own line") << "ab abcdefghij" << 5 << "ab " + CrLf + "abcdefghij" + CrLf;
}

void tst_TextUtils::wordWrap()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, expected);
    QCOMPARE(WordWrap(text, width), expected);
}

void tst_TextUtils::linesBreakBetweenWholeLetters_data()
{
    // Each row is a single letter made of two or more UTF-16 units, so a cut made by unit count
    // could split it.
    QTest::addColumn<QString>("letter"); // one letter of several characters
    QTest::newRow("Thai tone mark U+0E4C") << QStringLiteral("\u0E01\u0E4C");
    QTest::newRow("Devanagari vowel sign U+093E") << QStringLiteral("\u0915\u093E");
    QTest::newRow("combining acute") << QStringLiteral("e\u0301");
    QTest::newRow("emoji with skin tone") << QStringLiteral("\U0001F44D\U0001F3FD");
    QTest::newRow("family joined by ZWJ") << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
}

// Cells, list texts and certificate texts are broken by one routine (BreakToWidth, also inside
// WordWrap): at any room, a piece starts with a whole letter and the pieces give the text back.
void tst_TextUtils::linesBreakBetweenWholeLetters()
{
    QFETCH(QString, letter);
    // "a", then nine copies of the letter, then "b": a word longer than any room tried, so every
    // room forces cuts inside it.
    const QString word = QStringLiteral("a") + letter.repeated(9) + QStringLiteral("b");
    const QString line = QStringLiteral("ab ") + word + QLatin1Char(' ') + word;
    // LetterEnds gives the offsets where letters end; a piece may start only at one of them.
    const QList<qsizetype> ends = LetterEnds(line);
    // Walks the start offset of each piece, and every start after 0 must be a letter end.
    const auto startsWhole = [&](const QStringList& pieces) {
        qsizetype at = 0;
        for (const QString& piece : pieces) {
            if (at > 0 && !ends.contains(at))
                return false;
            at += piece.size();
        }
        return true;
    };
    // Width counts UTF-16 units, so one letter can be wider than a small room and must still stay
    // whole.
    const auto length = [](const QString& t) { return double(t.size()); };
    for (int room = 1; room <= 12; ++room) {
        const QStringList pieces = BreakToWidth(line, room, length);
        QCOMPARE(pieces.join(QString()), line);
        QVERIFY2(startsWhole(pieces), qPrintable(QStringLiteral("room %1").arg(room)));
        // Whole letters that fit the room stay together; a blank ends its piece where it can.
        if (room >= 3)
            QCOMPARE(pieces.first(), QStringLiteral("ab "));
        // WordWrap output ends in CrLf, so split leaves an empty last item; joining the rest
        // without breaks must give the line back, which also shows that no blank was added.
        QStringList wrapped = WordWrap(line, room).split(CrLf);
        QCOMPARE(wrapped.takeLast(), QString());
        QCOMPARE(wrapped.join(QString()), line);
        QVERIFY2(startsWhole(wrapped), qPrintable(QStringLiteral("WordWrap at %1").arg(room)));
    }
}

void tst_TextUtils::trimsAndPrefixes_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // The explicit length of 12 keeps the trailing NUL, which the array would otherwise end
    // before.
    QTest::newRow("trim controls") << "trim" << QString::fromLatin1("\t 7.04.02\r\n\0", 12) << "7.04.02";
    QTest::newRow("trim only controls") << "trim" << " \r\n\t" << "";
    QTest::newRow("trim keeps inner") << "trim" << "a \x01 b" << "a \x01 b";
    // StripNumericPrefix drops leading digits and underscores: "01_" goes, all of "_12_3" goes,
    // and "Rabbits 2" has no prefix.
    QTest::newRow("numeric prefix") << "numeric" << "01_Rabbits.cav" << "Rabbits.cav";
    QTest::newRow("underscores and digits only") << "numeric" << "_12_3" << "";
    QTest::newRow("no prefix") << "numeric" << "Rabbits 2" << "Rabbits 2";
}

void tst_TextUtils::trimsAndPrefixes()
{
    QFETCH(QString, function);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(function == "trim" ? TrimControlChars(text) : StripNumericPrefix(text), expected);
}

void tst_TextUtils::stripTitlePrefix_data()
{
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    // The list includes an empty title, which must not strip anything or loop.
    const QStringList titles{"", "CH", "GR CH"};
    QTest::newRow("leading title") << titles << "CH Champion" << "Champion";
    QTest::newRow("every occurrence") << titles << "CH Ace CH Bob" << "Ace Bob";
    QTest::newRow("longer title") << titles << "GR CH Bob" << "Bob";
    // A title in the middle of the name strips nothing, yet after a leading title every occurrence
    // goes, as the row above shows.
    QTest::newRow("title not leading") << titles << "Bob CH Ace" << "Bob CH Ace";
    QTest::newRow("case counts") << titles << "ch Bob" << "ch Bob";
    QTest::newRow("no titles") << QStringList{} << "CH Bob" << "CH Bob";
}

void tst_TextUtils::stripTitlePrefix()
{
    QFETCH(QStringList, titles);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    TestEnv env;
    app().titleList = titles;
    QCOMPARE(StripTitlePrefix(name), expected);
}

void tst_TextUtils::localWord_data()
{
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("expected");
    // Only the exact country "United States" switches words: lower case, "USA" or a trailing blank
    // keep the British words. The word key must match its case, and an unknown key gives an empty
    // string.
    QTest::newRow("US colour") << "United States" << "Colour" << "Color";
    QTest::newRow("US date") << "United States" << "DateFormat" << "mm/dd/yyyy";
    QTest::newRow("US personalise") << "United States" << "personalise" << "personalize";
    QTest::newRow("UK colour") << "United Kingdom" << "Colour" << "Colour";
    QTest::newRow("UK date") << "United Kingdom" << "DateFormat" << "dd/mm/yyyy";
    QTest::newRow("lower-case country") << "united states" << "Colour" << "Colour";
    QTest::newRow("USA") << "USA" << "Colour" << "Colour";
    QTest::newRow("trailing blank") << "United States " << "Colour" << "Colour";
    QTest::newRow("empty country") << "" << "personalise" << "personalise";
    QTest::newRow("word case counts") << "United States" << "colour" << "";
    QTest::newRow("unknown word") << "United States" << "Breed" << "";
}

void tst_TextUtils::localWord()
{
    QFETCH(QString, country);
    QFETCH(QString, word);
    QFETCH(QString, expected);
    TestEnv env;
    setUser(country);
    QCOMPARE(LocalWord(word), expected);
}

void tst_TextUtils::sexWord_data()
{
    QTest::addColumn<QString>("sex");
    QTest::addColumn<QString>("expected");
    // "male" and "female" match in any letter case and give the user's Male and Female words;
    // anything else, including "m" or empty, gives "undefined".
    QTest::newRow("male") << "male" << "Buck";
    QTest::newRow("Male") << "Male" << "Buck";
    QTest::newRow("MALE") << "MALE" << "Buck";
    QTest::newRow("female") << "fEmale" << "Doe";
    QTest::newRow("one letter") << "m" << "undefined";
    QTest::newRow("empty") << "" << "undefined";
    QTest::newRow("undefined") << "undefined" << "undefined";
}

void tst_TextUtils::sexWord()
{
    QFETCH(QString, sex);
    QFETCH(QString, expected);
    TestEnv env;
    setUser("United Kingdom", "Buck", "Doe");
    QCOMPARE(GetSexWord(sex), expected);
    // The suffix for deceased carries a blank on both sides; otherwise it is empty.
    QCOMPARE(DeceasedSuffix(true), QStringLiteral(" (Deceased) "));
    QCOMPARE(DeceasedSuffix(false), QString());
}

// Cuts to at most the given number of UTF-8 bytes and only between whole letters: 馬 is 3 bytes, so
// 8 keep two (6 bytes); 🐇 is 4, so 11 keep two (8).
void tst_TextUtils::cutToFileNameBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("fits") << "Rex" << 3 << "Rex";
    QTest::newRow("ASCII") << "Rexford" << 3 << "Rex";
    QTest::newRow("nothing fits") << "é" << 1 << "";
    // é is two bytes: the cut never halves one.
    QTest::newRow("accented") << "éééé" << 5 << "éé";
    QTest::newRow("CJK") << "馬馬馬" << 8 << "馬馬";
    QTest::newRow("emoji") << "🐇🐇🐇" << 11 << "🐇🐇";
    // e and a combining accent are one letter: both go or both stay.
    QTest::newRow("combining accent") << "ae\u0301b" << 3 << "a";
    // x is 1 byte, and 👩, the joiner and 👧 take 4, 3 and 4. Eight bytes would fit x and 👩, but the
    // joined letter goes whole, so only x is left.
    QTest::newRow("joined emoji") << "x👩‍👧" << 8 << "x";
}

void tst_TextUtils::cutToFileNameBytes()
{
    QFETCH(QString, text);
    QFETCH(int, bytes);
    QFETCH(QString, expected);
    QCOMPARE(CutToFileNameBytes(text, bytes), expected);
}

// Characters that cannot appear in a file name, including control characters, become "_". A
// leading "~" or "." also becomes "_", text of blanks only becomes empty, and apostrophes and
// dashes stay.
void tst_TextUtils::suggestedFileName_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("expected");
    QTest::newRow("search summary") << "Search Result: 19 records found where Status is \"My Current Stock\""
                                    << "Search Result_ 19 records found where Status is _My Current Stock_";
    QTest::newRow("separators") << "Litters 2026/27 \\ A" << "Litters 2026_27 _ A";
    QTest::newRow("wildcards and pipes") << "a*b?c<d>e|f" << "a_b_c_d_e_f";
    QTest::newRow("control characters") << "a\tb\nc" << "a_b_c";
    QTest::newRow("home and hidden") << "~Rex" << "_Rex";
    QTest::newRow("leading dot") << "..x" << "_.x";
    QTest::newRow("blanks only") << "   " << "";
    QTest::newRow("plain") << "O'Hara - Pedigree" << "O'Hara - Pedigree";
}

void tst_TextUtils::suggestedFileName()
{
    QFETCH(QString, title);
    QFETCH(QString, expected);
    // The limit of 251 is well above these titles' lengths, so no row is cut.
    QCOMPARE(SuggestedFileName(title, 251), expected);
}

// ShownName makes hidden characters visible: direction controls and NEL as "<U+XXXX>", and C0
// controls and DEL as their Unicode control-picture symbols. NameControlProblem names the kind
// found, with line breaks reported apart from other controls.
void tst_TextUtils::namesFromElsewhere_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("problem");
    QTest::newRow("plain") << "Bella" << "Bella" << "";
    QTest::newRow("right to left letters") << QString::fromUtf8("שרה") << QString::fromUtf8("שרה") << "";
    QTest::newRow("right-to-left override")
        << QString::fromUtf8("Bella\u202Egpj.exe") << "Bella<U+202E>gpj.exe" << "direction control character";
    QTest::newRow("isolate") << QString::fromUtf8("A\u2067B\u2069") << "A<U+2067>B<U+2069>"
                             << "direction control character";
    QTest::newRow("embedding") << QString::fromUtf8("A\u202BB") << "A<U+202B>B" << "direction control character";
    QTest::newRow("escape") << "A\x1b[2JB" << QString::fromUtf8("A\u241b[2JB") << "control character";
    QTest::newRow("line break") << "A\nB" << QString::fromUtf8("A\u240aB") << "line break";
    QTest::newRow("delete") << "A\x7f" << QString::fromUtf8("A\u2421") << "control character";
    QTest::newRow("next line") << QString::fromUtf8("A\u0085B") << "A<U+0085>B" << "control character";
}

void tst_TextUtils::namesFromElsewhere()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QFETCH(QString, problem);
    QCOMPARE(ShownName(name), shown);
    QCOMPARE(NameControlProblem(name), problem);
}

QTEST_GUILESS_MAIN(tst_TextUtils)
#include "tst_textutils.moc"
