/*
 * Tests the helpers that fill combo boxes and tree lists. The data tests build a TestEnv, open a
 * new file with NewDataFile, insert rows by plain SQL, then call a fill and check its entries,
 * current index, error numbers and the prompts shown. Resetting app().dbMain makes the file
 * unreadable, to test the failure paths. The step tests pass callbacks to the step functions,
 * count the calls, and check that rows are hidden from the model between steps and shown again
 * afterwards.
 */
#include "core/AppState.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Lists.h"
#include "core/ui/ListColumns.h"
#include "core/ui/ListFill.h"
#include "support/DataFiles.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

class tst_ListFill : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void comboFromTableReplacesEntriesQuietly_data();
    void comboFromTableReplacesEntriesQuietly();
    void comboFromTableFailures();
    void animalComboBySex();
    void animalNameAndContactCombos();
    void expenditureCategories();
    void stripedRows();
    void stripeLeavesOtherListsAlone();
    void longListsEmptiedInSteps();
    void firstRowsOfAFillInSteps();
};

namespace {
// Dereferences app().dbMain without a check, so it is only called after NewDataFile; the tests
// that reset the pointer call only the fill functions after that.
Database& db()
{
    return *app().dbMain;
}

QStringList items(const QComboBox& box)
{
    QStringList out;
    for (int i = 0; i < box.count(); ++i)
        out << box.itemText(i);
    return out;
}

// Binds name, sex and colour as parameters and stores the animal as not deceased, not sold, with
// owner -1.
void addAnimal(const QString& name, const QString& sex, const QString& colour)
{
    db().exec(QStringLiteral("INSERT INTO tree (name, sex, colour, deceased, sold, owner) VALUES (?, ?, ?, 0, 0, -1)"),
              {name, sex, colour});
}

// Returns the number of the AppError the call throws, or 0 if it returns normally; any other
// exception type passes through.
int errorNumber(const std::function<void()>& call)
{
    try {
        call();
    } catch (const AppError& e) {
        return e.number();
    }
    return 0;
}
} // namespace

// Runs the quiet-replace check on both a fixed list and an editable box.
void tst_ListFill::comboFromTableReplacesEntriesQuietly_data()
{
    QTest::addColumn<bool>("editable");
    QTest::newRow("drop-down list") << false;
    QTest::newRow("drop-down box") << true;
}

void tst_ListFill::comboFromTableReplacesEntriesQuietly()
{
    QFETCH(bool, editable);
    TestEnv env;
    NewDataFile();
    // The colours follow the fill's rules as the expected list shows them: "Black" and "black"
    // become one entry, "UnKnown" gives none, and " Agouti " keeps its spaces and sorts first.
    addAnimal(QStringLiteral("A"), QStringLiteral("male"), QStringLiteral("Black"));
    addAnimal(QStringLiteral("B"), QStringLiteral("male"), QStringLiteral("black"));
    addAnimal(QStringLiteral("C"), QStringLiteral("male"), QStringLiteral("UnKnown"));
    addAnimal(QStringLiteral("D"), QStringLiteral("male"), QStringLiteral(" Agouti "));
    QComboBox box;
    box.setEditable(editable);
    box.addItems({QStringLiteral("old"), QStringLiteral("older")});
    // The spies are attached after the current entry is chosen, so they record only changes made
    // by the fill.
    box.setCurrentIndex(1);
    QSignalSpy index(&box, &QComboBox::currentIndexChanged);
    QSignalSpy text(&box, &QComboBox::currentTextChanged);

    FillComboFromTable(QStringLiteral("tree"), QStringLiteral("Colour"), &box, false);
    QCOMPARE(items(box), QStringList({" Agouti ", "Black"}));
    // Nothing is left selected afterwards, not even the old text of the editable box.
    QCOMPARE(box.currentIndex(), -1);
    QCOMPARE(box.currentText(), QString());
    QCOMPARE(index.size(), 0); // no change handler runs while a list fills
    QCOMPARE(text.size(), 0);
}

void tst_ListFill::comboFromTableFailures()
{
    TestEnv env;
    QComboBox box;
    box.addItem(QStringLiteral("old"));
    // Without an open file the box is still emptied, and nothing is thrown.
    FillComboFromTable(QStringLiteral("tree"), QStringLiteral("colour"), &box, false); // no file open
    QCOMPARE(box.count(), 0);

    NewDataFile();
    addAnimal(QStringLiteral("A"), QStringLiteral("male"), QStringLiteral("Black"));
    box.addItem(QStringLiteral("old"));
    // A field that is not listed is refused silently; the box is emptied.
    FillComboFromTable(QStringLiteral("tree"), QStringLiteral("picture"), &box, false); // not a listed field
    QCOMPARE(box.count(), 0);
    box.addItem(QStringLiteral("old"));
    // A field name that carries more SQL throws InvalidArgument, yet the box is still emptied
    // first.
    QCOMPARE(errorNumber([&] { FillComboFromTable(QStringLiteral("tree"), QStringLiteral("colour; --"), &box, false); }),
             ErrorNumber::InvalidArgument);
    QCOMPARE(box.count(), 0);
    QVERIFY(env.prompt().shown.isEmpty());
}

void tst_ListFill::animalComboBySex()
{
    TestEnv env;
    NewDataFile();
    addAnimal(QStringLiteral("Max"), QStringLiteral("male"), {});
    QComboBox box;
    // With no female animals the box holds only the leading "Unknown" entry.
    FillAnimalComboBySex(&box, QStringLiteral("female"), QString());
    QCOMPARE(items(box), QStringList{"Unknown"});
    FillAnimalComboBySex(&box, QStringLiteral("male"), kCurrentStockClause);
    QCOMPARE(items(box), QStringList({"Unknown", "Max"}));
    QCOMPARE(box.currentIndex(), -1);

    // Another condition is refused; the box keeps its entries.
    QCOMPARE(errorNumber([&] { FillAnimalComboBySex(&box, QStringLiteral("male"), QStringLiteral(" OR 1=1")); }),
             ErrorNumber::InvalidArgument);
    QCOMPARE(items(box), QStringList({"Unknown", "Max"}));
    // Dropping the open database makes the next fill throw ErrorNumber::Database and leave the
    // entries as they were.
    app().dbMain.reset();
    QCOMPARE(errorNumber([&] { FillAnimalComboBySex(&box, QStringLiteral("male")); }), ErrorNumber::Database);
    QCOMPARE(items(box), QStringList({"Unknown", "Max"}));
}

void tst_ListFill::animalNameAndContactCombos()
{
    TestEnv env;
    NewDataFile();
    // The animal and the contact named "Unknown" are expected to be left out of both lists.
    addAnimal(QStringLiteral("Unknown"), QStringLiteral("male"), {});
    addAnimal(QStringLiteral("Bo"), QStringLiteral("male"), {});
    db().exec(QStringLiteral("INSERT INTO contacts (name) VALUES ('Vet'), ('Unknown'), ('Al')"));
    QComboBox names;
    names.setEditable(true);
    names.setEditText(QStringLiteral("typed"));
    // The first argument becomes a leading entry; an empty string adds none, as the second fill
    // shows.
    FillAnimalNameCombo(&names, QStringLiteral("All Animals"));
    QCOMPARE(items(names), QStringList({"All Animals", "Bo"}));
    QCOMPARE(names.currentText(), QString());
    FillAnimalNameCombo(&names, QString());
    QCOMPARE(items(names), QStringList{"Bo"});
    QComboBox contacts;
    FillContactsCombo(&contacts);
    // The contacts come back in the order they were inserted, not sorted.
    QCOMPARE(items(contacts), QStringList({"Vet", "Al"}));

    // Without a readable file both keep what they hold, silently.
    app().dbMain.reset();
    FillAnimalNameCombo(&names, QStringLiteral("All Animals"));
    FillContactsCombo(&contacts);
    QCOMPARE(items(names), QStringList{"Bo"});
    QCOMPARE(items(contacts), QStringList({"Vet", "Al"}));
    QVERIFY(env.prompt().shown.isEmpty());
}

void tst_ListFill::expenditureCategories()
{
    QComboBox box;
    // Kind 0 lists the money-in headings, kind 1 the money-out ones, and kind 3 leaves the box
    // empty.
    FillExpenditureCategories(&box, 0);
    QCOMPARE(items(box), QStringList({"Animal Sale", "Product Sale", "Shows & Displays", "Boarding Received",
                                      "Rent Received", "Miscellaneous"}));
    FillExpenditureCategories(&box, 1);
    QCOMPARE(items(box), QStringList({"Feed", "Stock Purchase", "Vet", "Equipment", "Building", "Advertising",
                                      "Travel", "Rent Paid", "Miscellaneous", "Boarding Paid"}));
    QCOMPARE(box.currentIndex(), -1);
    FillExpenditureCategories(&box, 3);
    QCOMPARE(box.count(), 0);
}

void tst_ListFill::stripedRows()
{
    QTreeWidget list;
    list.setColumnCount(2);
    for (const char* name : {"Bella", "Bo", "Nell"})
        new QTreeWidgetItem(&list, {QString::fromLatin1(name), QStringLiteral("x")});
    list.resize(300, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));

    // Reads the colour of row "row" even past the last item: it steps whole row heights down from
    // the first item, takes the middle of that row, and scales y by the grab's height over the
    // viewport's for high-DPI grabs. With 20 px rows from the top, row 3 is at y 70, which becomes
    // 140 in a grab twice as tall. The pixel is taken 5 px from the right edge, clear of the text.
    const auto colourAt = [&](int row) {
        const QImage shot = list.viewport()->grab().toImage();
        const QRect r = list.visualItemRect(list.topLevelItem(0));
        const int y = r.top() + row * r.height() + r.height() / 2;
        return QColor(shot.pixel(shot.width() - 5, y * shot.height() / list.viewport()->height()));
    };
    StripeListView(&list, QStringLiteral("blue"));
    const QColor blue(0xCB, 0xE3, 0xF8);
    QCOMPARE(colourAt(0), QColor(Qt::white));
    QCOMPARE(colourAt(1), blue);
    QCOMPARE(colourAt(2), QColor(Qt::white));
    QCOMPARE(colourAt(3), blue); // the bands go on below the last row
    QCOMPARE(colourAt(4), QColor(Qt::white));

    // "buttonface" takes the application palette's Button colour.
    StripeListView(&list, QStringLiteral("buttonface"));
    QCOMPARE(colourAt(1), QApplication::palette().color(QPalette::Button));

    // An emptied list keeps the stripe it had.
    list.clear();
    StripeListView(&list, QStringLiteral("pink"));
    // The stripe is read from AlternateBase, where the last non-empty call left the Button colour.
    QCOMPARE(list.palette().color(QPalette::AlternateBase), QApplication::palette().color(QPalette::Button));
}

void tst_ListFill::stripeLeavesOtherListsAlone()
{
    // A list without rows gets no alternating rows, and its palette stays as it was.
    QTreeWidget empty;
    const QPalette before = empty.palette();
    StripeListView(&empty, QStringLiteral("blue"));
    QVERIFY(!empty.alternatingRowColors());
    QCOMPARE(empty.palette(), before);

    QListWidget icons; // not a report-style list
    icons.addItem(QStringLiteral("Bella"));
    StripeListView(&icons, QStringLiteral("blue"));
    QVERIFY(!icons.alternatingRowColors());
    // The test only needs this call with a null list to return.
    StripeListView(nullptr, QStringLiteral("blue"));
}

// Rows taken off in steps come back in the list's order; rows let go are deleted; between steps the
// list shows no rows, and afterwards its own again.
void tst_ListFill::longListsEmptiedInSteps()
{
    // Each row adds one to the shared counter when it is destroyed, so rows deleted can be told
    // apart from rows handed back.
    struct Row : QTreeWidgetItem {
        explicit Row(int i, int* deleted) : QTreeWidgetItem(QStringList{QString::number(i)}), deleted(deleted) {}
        ~Row() override { ++*deleted; }
        int* deleted;
    };
    int deleted = 0;
    QTreeWidget list;
    // With count 0, topLevelItem(-1) gives null, so no row is current.
    const auto fill = [&](int count) {
        for (int i = 0; i < count; ++i)
            list.addTopLevelItem(new Row(i, &deleted));
        list.setCurrentItem(list.topLevelItem(count - 1));
    };
    int steps = 0;
    // While items remain, the model must report no rows under the root; this is the hidden state
    // between steps.
    const auto step = [&] {
        ++steps;
        if (list.topLevelItemCount() > 0)
            QCOMPARE(list.model()->rowCount(list.rootIndex()), 0);
    };
    for (const int count : {0, 1, 450}) {
        fill(count);
        steps = 0;
        const QList<QTreeWidgetItem*> rows = TakeListRowsInSteps(&list, step);
        QCOMPARE(list.topLevelItemCount(), 0);
        QCOMPARE(rows.size(), count);
        for (int i = 0; i < count; ++i)
            QCOMPARE(rows.at(i)->text(0), QString::number(i));
        // Rows go in steps of 200: 450 rows take (450+199)/200 = 3 steps, 1 row takes 1, and 0
        // rows take none.
        QCOMPARE(steps, (count + 199) / 200);
        QCOMPARE(deleted, 0);
        // Putting the taken rows back must make them show again, so nothing is still hidden after
        // the steps.
        list.addTopLevelItems(rows);
        QCOMPARE(list.model()->rowCount(list.rootIndex()), count); // shown again

        steps = 0;
        EmptyListInSteps(&list, step);
        QCOMPARE(list.topLevelItemCount(), 0);
        QCOMPARE(steps, (count + 199) / 200);
        QCOMPARE(deleted, count);
        // After emptying, the list is back at its top-level root.
        QVERIFY(!list.rootIndex().isValid());
        deleted = 0;
    }
}

// A fill's first rows are there, and show, when it hands them over; a fit made while the later steps
// hide the rows measures them all the same.
void tst_ListFill::firstRowsOfAFillInSteps()
{
    // The longest name is row 0, so it is already in place when a fit runs during the later hidden
    // steps.
    const QString longest = QStringLiteral("Grand Champion Hillside Marmaduke the Third");
    for (const int count : {5, 450}) {
        QTreeWidget list;
        list.setColumnCount(2);
        list.setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Cage")});
        list.resize(900, 300);
        int handed = 0;
        int hiddenFits = 0;
        ListSteps steps(&list);
        const bool filled = FillListInSteps(
            steps, size_t(count),
            [&](size_t i) {
                // Rows exist but the model shows none only during a later step; the fit runs just
                // on the first such call.
                if (list.topLevelItemCount() > 0 && list.model()->rowCount(list.rootIndex()) == 0 && hiddenFits++ == 0)
                    FitListColumns(&list);
                return new QTreeWidgetItem(QStringList{i == 0 ? longest : QStringLiteral("Kit %1").arg(i), QStringLiteral("C1")});
            },
            true, {},
            [&] {
                // The hand-over must come once, with the first step's rows already showing: all 5
                // rows, or kListRowsPerStep of the 450.
                ++handed;
                QCOMPARE(list.model()->rowCount(list.rootIndex()), std::min(count, kListRowsPerStep));
            });
        QVERIFY(filled);
        QCOMPARE(handed, 1);
        QCOMPARE(list.topLevelItemCount(), count);
        // A hidden fit happens exactly when the fill needs more than one step.
        QCOMPARE(hiddenFits > 0, count > kListRowsPerStep);
        // The fit made while the rows were hidden must still be wide enough for the longest name;
        // a failure prints the width it got.
        if (hiddenFits > 0)
            QVERIFY2(list.header()->sectionSize(0) >= CellTextWidth(&list, longest),
                     qPrintable(QString::number(list.header()->sectionSize(0))));
    }
}

QTEST_MAIN(tst_ListFill)
#include "tst_listfill.moc"
