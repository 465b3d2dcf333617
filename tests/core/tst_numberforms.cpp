#include "breeding/StoredCoi.h"
#include "core/Numbers.h"
#include "herd/Finance.h"
#include "records/Coefficient.h"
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
    QTest::newRow("de_DE") << "de_DE" << ",";
    QTest::newRow("en_US") << "en_US" << ".";
}

void tst_NumberForms::places()
{
    QFETCH(QString, desktop);
    QFETCH(QString, point);
    const QLocale before;
    QLocale::setDefault(QLocale(desktop));
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    auto local = [&](QString text) { return text.replace(QLatin1Char('.'), point); };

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
    };
    for (const Place& p : places)
        QVERIFY2(p.shown == local(p.plain), qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(p.name), p.shown)));
}

void tst_NumberForms::storedAndTyped()
{
    QFETCH(QString, desktop);
    QFETCH(QString, point);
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
