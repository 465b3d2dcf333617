/*
 * Checks DisplayOptions, the 47-digit field-choice text behind the certificate boxes, along with
 * the helpers that read and check a typed field order and warn of a crowded page. The digits hold
 * nine pieces by five columns at (piece-1)*5+column, then the one-line flags for columns 3 and 4
 * at 45 and 46. Tests that touch the shared displayOptions() or expect prompts first make a
 * TestEnv, whose prompt keeps a record of the boxes shown.
 */
#include "core/AppState.h"
#include "printing/DisplayOptions.h"
#include "support/TestEnv.h"

#include <QTest>

using Options = std::array<int, kPrintOptionCount>;

namespace {
// Options with the given boxes ticked in column 3 and column 4 (fields counted from 0).
Options ticked(int inColumn3, int inColumn4, bool oneLine45 = false, bool oneLine46 = false)
{
    // Field f in column c sits at f*5+c, so ticked(0, 3) sets indexes 4, 9 and 14.
    Options o{};
    for (int f = 0; f < inColumn3; ++f)
        o[f * 5 + 3] = 1;
    for (int f = 0; f < inColumn4; ++f)
        o[f * 5 + 4] = 1;
    // The one-line flags are written last, after both ticking loops.
    o[45] = oneLine45 ? 1 : 0;
    o[46] = oneLine46 ? 1 : 0;
    return o;
}
} // namespace

class tst_DisplayOptions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void programStartsInTheResetState();
    void resetGivesTheDefaultDigits();
    void fieldChoicesRoundTrip();
    void fieldOrderEntries_data();
    void fieldOrderEntries();
    void fieldOrderCheck_data();
    void fieldOrderCheck();
    void crowdingHint_data();
    void crowdingHint();
};

void tst_DisplayOptions::programStartsInTheResetState()
{
    TestEnv env;
    // The defaults trace to kDefaultFieldChoices: index 0 is piece 1 in column 0, indexes 5 to 14
    // are pieces 2 and 3 in all five columns, and index 46 is the column 4 one-line flag.
    const DisplayOptions& d = displayOptions();
    QCOMPARE(d.fieldChoices(), kDefaultFieldChoices);
    QCOMPARE(d.fieldOrder, QStringLiteral("123456789"));
    QCOMPARE(d.GetWrapWidth(), 45);
    QVERIFY(!d.showNotes);
    // The subject: breed, colour, registration; parents to great-great-grandparents: colour and
    // registration; no custom field; the outermost detailed column in the one-line form.
    for (int piece = 1; piece <= 3; ++piece)
        QVERIFY(d.showsPiece(piece, 0));
    for (int column = 1; column <= 4; ++column) {
        QVERIFY(!d.showsPiece(1, column));
        QVERIFY(d.showsPiece(2, column));
        QVERIFY(d.showsPiece(3, column));
    }
    for (int piece = 4; piece <= 9; ++piece)
        for (int column = 0; column <= 4; ++column)
            QVERIFY(!d.showsPiece(piece, column));
    QVERIFY(!d.oneLine(3));
    QVERIFY(d.oneLine(4));
    QVERIFY(!d.oneLine(2));
}

void tst_DisplayOptions::resetGivesTheDefaultDigits()
{
    TestEnv env;
    DisplayOptions& d = displayOptions();
    d.setFieldChoices(QString(47, QLatin1Char('1')));
    d.fieldOrder = QStringLiteral("321");
    d.wrapWidth = 30;
    ResetPrintOptions();
    QCOMPARE(d.fieldChoices(), QStringLiteral("10000111111111100000000000000000000000000000001"));
    // Only the options: the field order and the line length belong to the designer's reset.
    QCOMPARE(d.fieldOrder, QStringLiteral("321"));
    QCOMPARE(d.wrapWidth, 30);
    // d.reset() then restores what ResetPrintOptions left alone: order 123456789 and width 45.
    d.reset();
    QCOMPARE(d.fieldOrder, QStringLiteral("123456789"));
    QCOMPARE(d.wrapWidth, 45);
}

void tst_DisplayOptions::fieldChoicesRoundTrip()
{
    DisplayOptions d;
    const QString digits = QStringLiteral("01010101010101010101010101010101010101010101011");
    // A full 47-digit text comes back unchanged.
    d.setFieldChoices(digits);
    QCOMPARE(d.fieldChoices(), digits);
    QCOMPARE(d.fieldChoices().size(), 47);
    // A short or odd text from an old row: what is missing or not "1" is off, and 47 digits come out.
    d.setFieldChoices(QStringLiteral("1x1"));
    QCOMPARE(d.fieldChoices(), QStringLiteral("101") + QString(44, QLatin1Char('0')));
    d.setFieldChoices(QString());
    QCOMPARE(d.fieldChoices(), QString(47, QLatin1Char('0')));
}

void tst_DisplayOptions::fieldOrderEntries_data()
{
    // Each digit fills the next entry from 1 to 9. Reading stops at the first non-digit, a tenth
    // digit is dropped, repeats are kept, and e[0] is always 0.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("entries"); // entries 1..9 as digits
    QTest::newRow("plain") << "123456789" << "123456789";
    QTest::newRow("nine first") << "91" << "910000000";
    QTest::newRow("letter stops reading") << "12a45" << "120000000";
    QTest::newRow("empty") << "" << "000000000";
    QTest::newRow("repeats") << "111111111" << "111111111";
    QTest::newRow("tenth ignored") << "1234567890" << "123456789";
}

void tst_DisplayOptions::fieldOrderEntries()
{
    QFETCH(QString, text);
    QFETCH(QString, entries);
    const FieldOrderEntries e = FieldOrderEntriesOf(text);
    QCOMPARE(e[0], 0);
    QString got;
    for (int p = 1; p <= 9; ++p)
        got += QString::number(e[p]);
    QCOMPARE(got, entries);
}

void tst_DisplayOptions::fieldOrderCheck_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("message");
    QTest::addColumn<QString>("kept");
    // A tenth digit gives the message and is cut, leaving nine. Empty text, a letter, a sign or a
    // decimal point also give it and are kept as typed. Digits only, up to nine, zeros included,
    // pass without a message.
    QTest::newRow("tenth digit") << "1234567890" << true << "123456789";
    QTest::newRow("empty") << "" << true << "";
    QTest::newRow("letter") << "12a" << true << "12a";
    QTest::newRow("sign") << "-12" << true << "-12";
    QTest::newRow("decimal point") << "1.2" << true << "1.2";
    QTest::newRow("digits") << "321" << false << "321";
    QTest::newRow("zeros") << "000000000" << false << "000000000";
}

void tst_DisplayOptions::fieldOrderCheck()
{
    QFETCH(QString, typed);
    QFETCH(bool, message);
    QFETCH(QString, kept);
    TestEnv env;
    const FieldOrderCheck check = CheckFieldOrderText(typed);
    QCOMPARE(check.text, kept);
    // refresh is set exactly when no message was shown.
    QCOMPARE(check.refresh, !message);
    if (message) {
        QCOMPARE(env.prompt().messages(),
                 QStringList{QStringLiteral("Error|Please enter only numeric values 1 to 9 in the order you want your "
                                            "fields to appear.\r\nNote: Only items checked in the fied boxes will "
                                            "appear for each generation.")});
        // The error box carries no icon.
        QCOMPARE(env.prompt().shown.at(0).box.icon, Prompt::Icon::None);
        // The text put back is checked again like any change: nine digits pass quietly.
        if (kept.size() == 9)
            QVERIFY(CheckFieldOrderText(kept).refresh);
    } else {
        QVERIFY(env.prompt().shown.isEmpty());
    }
}

void tst_DisplayOptions::crowdingHint_data()
{
    QTest::addColumn<Options>("options");
    // orientation: 0 portrait, 1 landscape, 2 half page, as the row names give.
    QTest::addColumn<int>("orientation");
    QTest::addColumn<bool>("hint");
    // In landscape or half page, the hint comes with three ticks in column 4 or four in column 3.
    // Two plus three stays quiet, portrait never hints, and a one-line flag on either column
    // suppresses it.
    QTest::newRow("landscape, 3 in column 4") << ticked(0, 3) << 1 << true;
    QTest::newRow("landscape, 2 in column 4 and 3 in column 3") << ticked(3, 2) << 1 << false;
    QTest::newRow("landscape, 4 in column 3") << ticked(4, 0) << 1 << true;
    QTest::newRow("half page, 3 in column 4") << ticked(0, 3) << 2 << true;
    QTest::newRow("portrait, everything") << ticked(9, 9) << 0 << false;
    QTest::newRow("landscape, column 4 one-line") << ticked(9, 9, false, true) << 1 << false;
    QTest::newRow("landscape, column 3 one-line") << ticked(9, 9, true, false) << 1 << false;
    // The defaults tick only pieces 2 and 3 in column 3, and column 4 is one-line, so no hint is
    // shown.
    Options defaults{};
    for (int i = 0; i < kPrintOptionCount; ++i)
        defaults[i] = kDefaultFieldChoices.at(i) == QLatin1Char('1');
    QTest::newRow("landscape, defaults") << defaults << 1 << false;
}

void tst_DisplayOptions::crowdingHint()
{
    QFETCH(Options, options);
    QFETCH(int, orientation);
    QFETCH(bool, hint);
    TestEnv env;
    // checkFieldCount returns whether it showed the hint.
    QCOMPARE(checkFieldCount(options, orientation), hint);
    if (!hint) {
        QVERIFY(env.prompt().shown.isEmpty());
        return;
    }
    QCOMPARE(env.prompt().shown.size(), 1);
    const Prompt::Box& box = env.prompt().shown.at(0).box;
    QCOMPARE(box.title, QStringLiteral("Hint"));
    QCOMPARE(box.buttons, Prompt::Buttons::Ok);
    QCOMPARE(box.icon, Prompt::Icon::Information);
    // The hint text is eight CRLF-separated lines, and the third is blank.
    const QStringList lines = box.text.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 8);
    QCOMPARE(lines.at(1), QStringLiteral("in Landscape orientation.")); // also for a half page
    QCOMPARE(lines.at(2), QString());
    QCOMPARE(lines.at(7), QStringLiteral("Try smaller fonts sizes or click Drag then right click on text and edit."));
}

QTEST_GUILESS_MAIN(tst_DisplayOptions)
#include "tst_displayoptions.moc"
