#include "breeding/StoredCoi.h"
#include "core/Numbers.h"
#include "herd/Finance.h"
#include "mainwindow/ProgramInfo.h"
#include "mainwindow/StartScreen.h"
#include "records/Coefficient.h"
#include "records/WeightChart.h"
#include "records/Weights.h"

#include <QLocale>
#include <QScopeGuard>
#include <QTest>

// Every place that shows a number shows it in the desktop's one form (German: "12,25", US:
// "12.25"); a number stored in text is read in the plain form whatever the desktop, and a typed
// one with a comma or a point as before. The windows' own places (the Health page's list, chart
// and editor, the calendar) are tested with their windows.
class tst_NumberForms : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void places_data();
    void places();
    void storedAndTyped_data() { places_data(); }
    void storedAndTyped();
};


void tst_NumberForms::places_data()
{
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QString>("point");
    QTest::addColumn<QString>("digits"); // 0 to 9 as the desktop writes them
    QTest::newRow("de_DE") << "de_DE" << "," << "0123456789";
    QTest::newRow("en_US") << "en_US" << "." << "0123456789";
    QTest::newRow("ar_EG") << "ar_EG" << QString(QChar(0x066B)) << QString::fromUtf8("٠١٢٣٤٥٦٧٨٩");
}

void tst_NumberForms::places()
{
    QFETCH(QString, desktop);
    QFETCH(QString, point);
    QFETCH(QString, digits);
    const QLocale before;
    QLocale::setDefault(QLocale(desktop));
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    // One script on a page: the digits around the separator are the desktop's too.
    auto local = [&](QString text) {
        text.replace(QLatin1Char('.'), point);
        for (QChar& c : text) {
            if (c >= u'0' && c <= u'9')
                c = digits.at(c.unicode() - u'0');
        }
        return text;
    };

    const QList<Weighing> weighings{{1, QDate(2026, 3, 1), QString(), QStringLiteral("80.25")},
                                    {2, QDate(2026, 4, 1), QString(), QStringLiteral("92.5")}};
    RecordCounts counts;
    counts.total = 12;
    const QString info = ProgramInfoPage(counts);
    QVERIFY2(info.contains(QStringLiteral("Total: ") + local(QStringLiteral("12"))), qPrintable(info));
    struct Place {
        const char* name;
        QString shown;
        QString plain;
    };
    const QList<Place> places{
        {"number text", NumberText(80.2), "80.2"},
        {"number text of a thousand and more", NumberText(1234.5), "1234.5"},
        {"no minus zero", NumberText(-0.0), "0"},
        {"weight in the list", WeightDisplayText(QStringLiteral("88.5"), QStringLiteral("kilograms")), "88.5"},
        {"weight of three decimals", WeightDisplayText(QStringLiteral("2.125"), QStringLiteral("grams")), "2.125"},
        {"weight that is no number", WeightDisplayText(QStringLiteral("heavy"), QStringLiteral("grams")), "heavy"},
        {"pounds and ounces", WeightDisplayText(QStringLiteral("3.5"), QStringLiteral("pounds")), "3 lb 8 oz"},
        {"inbreeding", CoiPercentText(0.1225) + QLatin1Char('%'), "12.25%"},
        {"inbreeding below one", CoiPercentText(0.005), ".5"},
        {"stored inbreeding", StoredCoiText(QStringLiteral("12.5")), "12.5%"},
        {"money", PlainNumberText(12.5), "12.5"},
        {"inbreeding of one digit", CoiPercentText(0.0625) + QLatin1Char('%'), "6.25%"},
        {"stored inbreeding below one", StoredCoiText(QStringLiteral(".5")), "00.5%"},
        {"pounds and ounces of two digits", WeightDisplayText(QStringLiteral("12.75"), QStringLiteral("pounds")),
         "12 lb 12 oz"},
        {"a count", CountText(33000), "33000"},
        {"records on a start-screen tile", RecordsText(1250), "1250 records"},
        {"weight chart's gain", ComputeWeightChart(weighings, 100, 400, 200, QStringLiteral("grams")).bottom.text,
         " Gained 12.25 grams in 31 days"},
        {"weight chart's gain in pounds",
         ComputeWeightChart(weighings, 100, 400, 200, QStringLiteral("pounds")).bottom.text,
         " Gained 12 lb 4 oz in 31 days"},
    };
    for (const Place& p : places)
        QVERIFY2(p.shown == local(p.plain), qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(p.name), p.shown)));
}

void tst_NumberForms::storedAndTyped()
{
    QFETCH(QString, desktop);
    QFETCH(QString, point);
    QFETCH(QString, digits);
    Q_UNUSED(digits);
    const QLocale before;
    QLocale::setDefault(QLocale(desktop));
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    // Stored: the plain form only, so "1.125" is never a thousand.
    QCOMPARE(ReadStoredNumber(QStringLiteral("1.125")), std::optional<double>(1.125));
    QCOMPARE(ReadStoredNumber(QStringLiteral(" 80.2 ")), std::optional<double>(80.2));
    QVERIFY(!ReadStoredNumber(QStringLiteral("heavy")));
    QVERIFY(!ReadStoredNumber(QString()));
    // Typed: the desktop's form, else the plain one.
    QCOMPARE(ReadNumber(QStringLiteral("93.5")), std::optional<double>(93.5));
    if (point == QLatin1String(","))
        QCOMPARE(ReadNumber(QStringLiteral("93,5")), std::optional<double>(93.5));
}

QTEST_MAIN(tst_NumberForms)
#include "tst_numberforms.moc"
