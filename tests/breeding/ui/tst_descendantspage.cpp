/*
 * Tests the descendants page on its own, with a fresh rabbit data file and a user made before each
 * test. The subject is set as the current animal, with its stored name using "$" for an
 * apostrophe. LoadDescendants puts the subject in list 0 and each following generation in lists 1
 * to 9. Each entry is marked ">>" when it has offspring and ">|" when it has none, and it keeps
 * its parents and sex as item data. Clicking an entry selects its line back to the subject through
 * that data. The tests also print the first five lists to a landscape PDF.
 */
#include "breeding/ui/DescendantsPage.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/User.h"
#include "printing/ui/PrinterChooser.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/ModalDriver.h"
#include "support/PdfText.h"
#include "support/ScriptedFileChooser.h"
#include "support/TestEnv.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

namespace {

QStringList texts(const QListWidget* list)
{
    QStringList out;
    for (int r = 0; r < list->count(); ++r)
        out << list->item(r)->text();
    return out;
}

// Returns the row of the first selected item, or -1 when nothing is selected.
int selectedRow(const QListWidget* list)
{
    const auto items = list->selectedItems();
    return items.isEmpty() ? -1 : list->row(items.first());
}

// Sorted, so the comparison does not depend on the order in which the list reports its selection.
QList<int> selectedRows(const QListWidget* list)
{
    QList<int> rows;
    for (const QListWidgetItem* item : list->selectedItems())
        rows << list->row(item);
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Scrolls first so the item's rectangle lies inside the viewport, where the click must land.
void clickRow(QListWidget* list, int row)
{
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

} // namespace

class TestDescendantsPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Father and Mother set the "Sire" and "Dam" words in the parents line. The fixed size gives
    // the page room to lay out all its lists.
    void init()
    {
        env = std::make_unique<TestEnv>();
        NewDataFile(QStringLiteral("Rabbits"));
        auto user = std::make_shared<User>();
        user->Animaltype = QStringLiteral("Rabbit");
        user->Father = QStringLiteral("Sire");
        user->Mother = QStringLiteral("Dam");
        user->Stud = QStringLiteral("Hillside Stud");
        user->Country = QStringLiteral("United Kingdom");
        app().currentUser = user;
        page = std::make_unique<DescendantsPage>();
        page->resize(1000, 600);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    }
    void cleanup()
    {
        // The page is destroyed before the environment it was built under.
        page.reset();
        env.reset();
    }

    void subjectWithoutOffspring()
    {
        subject(QStringLiteral("O'Hara"), QStringLiteral("female"));
        page->LoadDescendants();
        // The subject is indented like every entry but carries no marker.
        QCOMPARE(texts(page->lstDescendants[0]), QStringList{"  O'Hara"});
        for (int i = 1; i <= 9; ++i) {
            QCOMPARE(page->lstDescendants[i]->count(), 0);
            QCOMPARE(page->lblDescendTitle[i]->text(), QStringLiteral("Generation %1").arg(i));
        }
        QCOMPARE(page->lblDescendTitle[0]->text(), QStringLiteral("Subject"));
    }

    // Three generations, one grandchild reached through both its parents: listed and counted once.
    void listsTitlesAndMarkers()
    {
        threeGenerations();
        QCOMPARE(texts(page->lstDescendants[1]), (QStringList{"  Ann  >>", "  Bob  >>", "  Cal  >|"}));
        // Gus appears once even though he is a child of both Ann and Bob. Ann's children come
        // first, then Bob's remaining one.
        QCOMPARE(texts(page->lstDescendants[2]), (QStringList{"  Dee  >>", "  Ed  >|", "  Gus  >>", "  Fay  >|"}));
        QCOMPARE(texts(page->lstDescendants[3]), (QStringList{"  Hal  >|", "  Ivy  >|"}));
        QCOMPARE(page->lblDescendTitle[1]->text(), QStringLiteral("Generation 1     (3 descendants)"));
        QCOMPARE(page->lblDescendTitle[2]->text(), QStringLiteral("Generation 2     (4 descendants)"));
        QCOMPARE(page->lblDescendTitle[3]->text(), QStringLiteral("Generation 3     (2 descendants)"));
        // A generation with no entries keeps its plain title without a count.
        QCOMPARE(page->lblDescendTitle[4]->text(), QStringLiteral("Generation 4"));
        QCOMPARE(page->lstDescendants[2]->item(2)->data(DescendantsPage::ParentRole).toStringList(),
                 (QStringList{"Ann", "Bob"}));
        QCOMPARE(page->lstDescendants[2]->item(2)->data(DescendantsPage::SexRole).toString(), QStringLiteral("male"));
        // Parent data keeps the stored name, with "$", not the shown one.
        QCOMPARE(page->lstDescendants[1]->item(0)->data(DescendantsPage::ParentRole).toStringList(),
                 QStringList{"O$Hara"});
        QCOMPARE(page->lblDescendantHelp->text(), QStringLiteral("Click on later generation Rabbits to highlight ancestral line"));
        QCOMPARE(page->lblDescendantLegend->text(), QStringLiteral(">>  Bloodline continues\n>|   End of bloodline"));
        QCOMPARE(page->cmdDescendant_Print->toolTip(), QStringLiteral("Print descendant list"));
    }

    // A click traces the line back to the subject and names the clicked animal's parents; keys move
    // the line but leave the parents until the next press; the subject has no parents line.
    void clickTracesLineBack()
    {
        threeGenerations();
        clickRow(page->lstDescendants[3], 0); // Hal
        QCOMPARE(selectedRow(page->lstDescendants[2]), 0); // Dee
        QCOMPARE(selectedRow(page->lstDescendants[1]), 0); // Ann
        QCOMPARE(selectedRow(page->lstDescendants[0]), 0);
        // The parents line shows Rex as sire even though Rex has no record in the herd.
        QCOMPARE(page->lblDisplayParents->text(), QStringLiteral("Hal        [ Sire: Rex   x   Dam: Dee ]"));

        QTest::keyClick(page->lstDescendants[3], Qt::Key_Down); // Ivy, through Gus and both his parents
        QCOMPARE(selectedRow(page->lstDescendants[3]), 1);
        QCOMPARE(selectedRows(page->lstDescendants[2]), QList<int>{2});
        QCOMPARE(selectedRows(page->lstDescendants[1]), (QList<int>{0, 1}));
        QCOMPARE(selectedRows(page->lstDescendants[0]), QList<int>{0});
        QCOMPARE(page->lblDisplayParents->text(), QStringLiteral("Hal        [ Sire: Rex   x   Dam: Dee ]"));

        clickRow(page->lstDescendants[2], 0); // Dee: one line again
        QCOMPARE(selectedRows(page->lstDescendants[1]), QList<int>{0});

        clickRow(page->lstDescendants[1], 1); // Bob
        // The sire's stored "$" is shown as an apostrophe, and a missing dam leaves the field
        // empty. Selecting in a higher generation clears the selections below it.
        QCOMPARE(page->lblDisplayParents->text(), QStringLiteral("Bob        [ Sire: O'Hara   x   Dam:  ]"));
        QCOMPARE(selectedRow(page->lstDescendants[2]), -1);
        QCOMPARE(selectedRow(page->lstDescendants[3]), -1);

        clickRow(page->lstDescendants[0], 0);
        QCOMPARE(page->lblDisplayParents->text(), QString());
    }

    // A parent whose name lies inside an earlier entry of the list above selects that entry.
    void parentMatchedByContainment()
    {
        subject(QStringLiteral("Al"), QStringLiteral("male"));
        AddAnimal(QStringLiteral("Maxine"), {{"sex", "female"}, {"ps", "Al"}});
        AddAnimal(QStringLiteral("Max"), {{"sex", "male"}, {"ps", "Al"}});
        AddAnimal(QStringLiteral("Kit"), {{"sex", "female"}, {"ps", "Max"}});
        page->LoadDescendants();
        // Row 0 of list 2 is Kit. Her sire "Max" is found inside the text "Maxine", which comes
        // before "Max" in list 1.
        clickRow(page->lstDescendants[2], 0);
        QCOMPARE(selectedRow(page->lstDescendants[1]), 0);
        QCOMPARE(page->lstDescendants[1]->item(0)->text(), QStringLiteral("  Maxine  >|"));
    }

    // The first five lists, 21 rows, as columns under the headings, landscape.
    void printsFiveGenerations()
    {
        threeGenerations();
        // Cal gets 22 more daughters, so generation 2 holds 4 + 22 = 26 entries, with Kid01 at
        // index 4.
        for (int i = 1; i <= 22; ++i)
            AddAnimal(QStringLiteral("Kid%1").arg(i, 2, 10, QLatin1Char('0')), {{"sex", "female"}, {"pd", "Cal"}});
        page->LoadDescendants();
        QCOMPARE(page->lstDescendants[2]->count(), 26);

        ScriptedFileChooser& files = ScriptedFileChooser::install();
        const QString pdf = env->home() + QStringLiteral("/descendants.pdf");
        files.answer(pdf);
        WhenModalShows([](QWidget* chooser) {
            QTest::mouseClick(qobject_cast<frmPrinterList*>(chooser)->cmdPrint, Qt::LeftButton);
        });
        QTest::mouseClick(page->cmdDescendant_Print, Qt::LeftButton);
        QVERIFY(QFile::exists(pdf));
        const QString text = PdfText(pdf);
        // Text beyond the paper's edge would be missing here: the fifth column is on the page.
        QVERIFY2(text.contains(QRegularExpression(
                     "FIRST GENERATION +SECOND GENERATION +THIRD GENERATION +FOURTH GENERATION +FIFTH GENERATION")),
                 qPrintable(text));
        const PrintList printed = page->printList();
        QCOMPARE(printed.columns.size(), 5);
        QCOMPARE(printed.columns.last().caption, QStringLiteral("FIFTH GENERATION"));
        // Rows are capped at 21. Kid17, at index 20, is the last one printed and Kid18 is cut.
        QCOMPARE(printed.rows.size(), 21);
        QVERIFY(text.contains(QStringLiteral("Descendant Record")));
        QVERIFY(text.contains(QRegularExpression("O'Hara +Ann +>> +Dee +>> +Hal +>\\|")));
        QVERIFY(text.contains(QRegularExpression("Kid17 +>\\|"))); // row 20 of list 2
        QVERIFY(!text.contains(QStringLiteral("Kid18")));
        QProcess info;
        // Runs the external pdfinfo tool. A page width larger than its height means landscape.
        info.start(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY(info.waitForFinished());
        const QRegularExpressionMatch size =
            QRegularExpression("Page size: +([0-9.]+) x ([0-9.]+)").match(QString::fromUtf8(info.readAllStandardOutput()));
        QVERIFY(size.hasMatch());
        QVERIFY(size.captured(1).toDouble() > size.captured(2).toDouble());
    }

private:
    // Stores the animal under its encoded name and makes it the current animal, with both its
    // shown and stored names.
    void subject(const QString& name, const QString& sex)
    {
        AddAnimal(EncodeQuoteForTest(name), {{"sex", sex}});
        auto animal = std::make_shared<Animal>();
        animal->name = name;
        animal->dbName = EncodeQuoteForTest(name);
        animal->Sex = sex;
        app().currentAnimal = animal;
    }
    // Replaces every apostrophe with "$", the form in which names are stored.
    static QString EncodeQuoteForTest(QString name) { return name.replace(QLatin1Char('\''), QLatin1Char('$')); }

    // O'Hara: Ann, Bob, Cal; Ann: Dee, Ed, Gus; Bob: Gus, Fay; Dee: Hal; Gus: Ivy.
    void threeGenerations()
    {
        subject(QStringLiteral("O'Hara"), QStringLiteral("male"));
        AddAnimal(QStringLiteral("Ann"), {{"sex", "female"}, {"ps", "O$Hara"}});
        AddAnimal(QStringLiteral("Bob"), {{"sex", "male"}, {"ps", "O$Hara"}});
        AddAnimal(QStringLiteral("Cal"), {{"sex", "female"}, {"ps", "O$Hara"}});
        AddAnimal(QStringLiteral("Dee"), {{"sex", "female"}, {"pd", "Ann"}});
        AddAnimal(QStringLiteral("Ed"), {{"sex", "male"}, {"pd", "Ann"}});
        AddAnimal(QStringLiteral("Gus"), {{"sex", "male"}, {"ps", "Bob"}, {"pd", "Ann"}});
        AddAnimal(QStringLiteral("Fay"), {{"sex", "female"}, {"ps", "Bob"}});
        AddAnimal(QStringLiteral("Hal"), {{"sex", "female"}, {"ps", "Rex"}, {"pd", "Dee"}});
        AddAnimal(QStringLiteral("Ivy"), {{"sex", "female"}, {"ps", "Gus"}});
        page->LoadDescendants();
    }

    std::unique_ptr<TestEnv> env;
    std::unique_ptr<DescendantsPage> page;
};

QTEST_MAIN(TestDescendantsPage)
#include "tst_descendantspage.moc"
