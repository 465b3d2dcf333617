#include "breeding/Descendants.h"
#include "breeding/Litter.h"
#include "breeding/StoredCoi.h"
#include "core/Search.h"
#include "core/SetupWizard.h"
#include "core/Numbers.h"
#include "herd/Finance.h"
#include "mainwindow/PrintableList.h"
#include "mainwindow/ProgramInfo.h"
#include "mainwindow/StartScreen.h"
#include "records/AnimalEditor.h"
#include "records/Coefficient.h"
#include "records/Treatments.h"
#include "records/WeightChart.h"
#include "records/Weights.h"
#include "support/TestEnv.h"

#include <QLocale>
#include <cmath>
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
    void typedReader();
    void everyBox_data();
    void everyBox();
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
    const DesktopLocale desktopLocale(desktop);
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
        {"a million, no exponent", NumberText(1000000), "1000000"},
        {"a weight of a million", WeightDisplayText(QStringLiteral("1000000"), QStringLiteral("grams")), "1000000"},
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
        {"search caption", SubjectAnimalText({12, "Name", "Bella"}).left(31), "Search Result: 12 records found"},
        {"results found", ResultsFoundText(12, QString()).left(10), "12 results"},
        {"printed list's title", PrintableListTitle(SubjectAnimalText({12, "Name", "Bella"}), 7).left(30),
         "Search Result: 7 records found"},
        {"descendants' generation", DescendantTitle(3, 12), "Generation 3     (12 descendants)"},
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
    const DesktopLocale desktopLocale(desktop);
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

// The one reader of typed numbers, by desktop: what it reads and what it refuses.
void tst_NumberForms::typedReader()
{
    const QString arabic = QString::fromUtf8("١٢٣٫٥");  // 123.5 in Arabic-Indic digits and mark
    const QString persian = QString::fromUtf8("۱۲");    // Eastern Arabic-Indic 12
    const NumberBox weight{QStringLiteral("Weight"), 0, 1e9, 4};
    const NumberBox count{QStringLiteral("Males"), 0, 32767, 0};
    const NumberBox signedBox{QStringLiteral("Offset"), -100, 100, 2};
    struct Case {
        const char* desktop;
        QString typed;
        const NumberBox& box;
        std::optional<double> read; // nothing: refused
    };
    const std::optional<double> refused;
    const QList<Case> cases{
        {"en_GB", "1,234.5", weight, 1234.5},
        {"en_GB", "1.5", weight, 1.5},
        {"en_GB", " 12 ", count, 12},
        {"en_GB", ".5", weight, 0.5},
        {"en_GB", "12.", weight, 12},
        {"en_GB", "2.0", count, 2},
        {"en_GB", "1,5", weight, refused},      // a grouping mark out of place
        {"en_GB", "12 50", weight, refused},    // a blank that is not the desktop's grouping mark
        {"en_GB", "1 5", count, refused},
        {"en_GB", "1e9", weight, refused},
        {"en_GB", "-3", count, refused},         // no sign where the box takes none
        {"en_GB", "-3", signedBox, -3},
        {"en_GB", "+3", count, 3},
        {"en_GB", "3 kits", count, refused},
        {"en_GB", "2.6", count, refused},        // a count takes no decimals
        {"en_GB", "1.23456", weight, refused},
        {"en_GB", "99999999999", count, refused},
        {"en_GB", "32767", count, 32767},
        {"en_GB", "1..5", weight, refused},
        {"en_GB", "1.2.3", weight, refused},
        {"en_GB", ",5", weight, refused},
        {"en_GB", ".", weight, refused},
        {"en_GB", "-", signedBox, refused},
        {"en_GB", "inf", weight, refused},
        {"en_GB", arabic, weight, 123.5},
        {"en_GB", persian, count, 12},
        {"de_DE", "1,5", weight, 1.5},
        {"de_DE", "1.5", weight, 1.5},           // "." is read as well
        {"de_DE", "1.500", weight, 1500},        // ... unless it groups
        {"de_DE", "1.500,25", weight, 1500.25},
        {"de_DE", "2,6", count, refused},
        {"de_DE", "1,2,3", weight, refused},
        {"de_DE", "1.5,2", weight, refused},
        {"ar_EG", arabic, weight, 123.5},
        {"ar_EG", QString::fromUtf8("٣"), count, 3},
        {"ar_EG", QString::fromUtf8("١٬٢٣٤"), weight, 1234},
        {"ar_EG", QString::fromUtf8("\u061C-٣"), signedBox, -3},
        {"ar_EG", "1.5", weight, 1.5},
        {"fr_FR", QString::fromUtf8("12\u202F500"), weight, 12500},
        {"fr_FR", "12 500", weight, 12500},     // a plain blank where the desktop groups with a blank
    };
    for (const Case& c : cases) {
        const TypedNumber n = ReadTypedNumber(c.typed, c.box, QLocale(QString::fromLatin1(c.desktop)));
        const QString label = QStringLiteral("%1 \"%2\"").arg(QLatin1String(c.desktop), c.typed);
        QVERIFY2(n.value == c.read, qPrintable(label));
        QVERIFY2(n.problem.isEmpty() == c.read.has_value(), qPrintable(label + n.problem));
    }
    const TypedNumber empty = ReadTypedNumber(QStringLiteral("  "), count, QLocale(QStringLiteral("en_GB")));
    QVERIFY(empty.empty && !empty.value);
    QCOMPARE(empty.problem, QStringLiteral("The box \"Males\" takes a whole number from 0 to 32,767."));
    QCOMPARE(ReadTypedNumber(QStringLiteral("x"), weight, QLocale(QStringLiteral("de_DE"))).problem,
             QStringLiteral("The box \"Weight\" takes a number from 0 to 1.000.000.000 with at most 4 decimals."));
    QCOMPARE(ReadTypedNumber(QStringLiteral("x"), count, QLocale(QStringLiteral("ar_EG"))).problem,
             QString::fromUtf8("The box \"Males\" takes a whole number from ٠ to ٣٢٬٧٦٧."));
}

// Every box whose text becomes a number, as its window reads it, on three desktops: a text is read
// alike in all of them, and taken where the box's range and decimals allow it, else refused with a
// message naming the box.
void tst_NumberForms::everyBox_data()
{
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("read"); // NaN: no number in this desktop's form
    const double none = std::nan("");
    const QString arabic = QString::fromUtf8("١٢");
    for (const char* desktop : {"en_GB", "de_DE", "ar_EG"}) {
        const bool germanComma = QLatin1String(desktop) == QLatin1String("de_DE");
        const auto row = [&](const char* name, const QString& typed, double read) {
            QTest::addRow("%s %s", desktop, name) << QString::fromLatin1(desktop) << typed << read;
        };
        row("1,5", "1,5", germanComma ? 1.5 : none);
        row("1.5", "1.5", 1.5);
        row("-3", "-3", -3);
        row("1e9", "1e9", none);
        row("blanks around", " 12 ", 12);
        row("Arabic-Indic", arabic, 12);
        row("99999999999", "99999999999", 99999999999.0);
        row("empty", "", none);
    }
}

void tst_NumberForms::everyBox()
{
    QFETCH(QString, desktop);
    QFETCH(QString, typed);
    QFETCH(double, read);
    const DesktopLocale desktopLocale(desktop);
    QList<NumberBox> boxes{LitterCountBox("Bucks"), ScheduleStepBox(), AmountBox(), WeightBox(), PoundsBox(),
                           OuncesBox(), GenerationsBox(), DayCountBox("Gestation Period"), YearBox()};
    boxes << AgeBoxes();
    for (const NumberBox& box : boxes) {
        const TypedNumber n = ReadTypedNumber(typed, box);
        const bool whole = read == std::floor(read);
        const bool takes = !std::isnan(read) && read >= box.least && read <= box.most && (whole || box.decimals > 0);
        const QString label = box.name + ": \"" + typed + "\"";
        QVERIFY2(n.value.has_value() == takes, qPrintable(label));
        if (takes) {
            QCOMPARE(*n.value, read);
        } else {
            QVERIFY2(n.problem.startsWith("The box \"" + box.name + "\" takes "), qPrintable(label + n.problem));
            QCOMPARE(n.empty, typed.isEmpty());
        }
    }
    // The boxes with a reader of their own read alike.
    QCOMPARE(LitterCount(typed), read >= 0 && read <= 32767 && read == std::floor(read) ? int(read) : 0);
    QCOMPARE(ReadYear(typed).has_value(), read >= 1 && read <= 9998 && read == std::floor(read));
    QCOMPARE(DayCount(typed).has_value(), read >= 0 && read <= 32767 && read == std::floor(read));
    const std::optional<double> money = ParseMoney(typed);
    QCOMPARE(money.has_value(), !std::isnan(read));
    const bool ageTakes = read >= 0 && read <= 89 && read == std::floor(read);
    QCOMPARE(EstimateDOB(typed, "0", "0", QDate(2026, 12, 14)).dob.has_value(), ageTakes || typed.isEmpty());
}

QTEST_MAIN(tst_NumberForms)
#include "tst_numberforms.moc"
