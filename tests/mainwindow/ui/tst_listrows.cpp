// Every long list of animals shows the rows that a bare read of the data file gives, all of them,
// with their names and in their order: the main window's result list under each status, the animal
// editor's name, sire and dam lists (all records and current stock) and the Descendants page;
// read in place and read on a thread of their own, as the lists of a large herd are.
#include "app/UiHooks.h"
#include "breeding/ui/DescendantsPage.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Clock.h"
#include "core/Database.h"
#include "core/NameRows.h"
#include "core/Search.h"
#include "core/TextUtils.h"
#include "core/User.h"
#include "mainwindow/TabPages.h"
#include "mainwindow/ui/frmTree.h"
#include "records/ui/AnimalEditorCommands.h"
#include "records/ui/SelfFillingComboBox.h"
#include "records/ui/frmAdd.h"
#include "support/DataFiles.h"
#include "support/TestEnv.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <sqlite3.h>

namespace {

constexpr int kAnimals = 5000;

// The name of animal n: most plain, some in small letters (the order folds A to Z, ties go by id),
// some with an apostrophe (stored as "$"), a few called "Unknown".
QString storedName(int n)
{
    if (n % 997 == 0)
        return QStringLiteral("Unknown");
    const QString number = QStringLiteral("%1").arg((n * 7919) % kAnimals, 5, 10, QLatin1Char('0'));
    if (n % 13 == 0)
        return QStringLiteral("o$neill ") + number;
    if (n % 7 == 0)
        return QStringLiteral("animal ") + number;
    return QStringLiteral("Animal ") + number;
}

// The rows the statement gives, read with SQLite's own interface on a connection of its own.
class BareRead {
public:
    explicit BareRead(const QString& path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
    }
    ~BareRead() { sqlite3_close(m_db); }

    QList<QStringList> rows(const QString& sql, const QStringList& params = {}) const
    {
        QList<QStringList> out;
        sqlite3_stmt* st = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, text.constData(), -1, &st, nullptr) != SQLITE_OK) {
            qWarning("%s: %s", text.constData(), sqlite3_errmsg(m_db));
            return out;
        }
        QList<QByteArray> bound;
        for (const QString& p : params)
            bound << p.toUtf8();
        for (int i = 0; i < bound.size(); ++i)
            sqlite3_bind_text(st, i + 1, bound[i].constData(), int(bound[i].size()), SQLITE_STATIC);
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList row;
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
            out << row;
        }
        sqlite3_finalize(st);
        return out;
    }

    // The first column of each row.
    QStringList names(const QString& sql, const QStringList& params = {}) const
    {
        QStringList out;
        for (const QStringList& row : rows(sql, params))
            out << row.first();
        return out;
    }

private:
    sqlite3* m_db = nullptr;
};

// A result list's entries: the stored names shown with their apostrophes, "Unknown" left out.
QStringList entries(const QStringList& stored)
{
    QStringList out;
    for (const QString& name : stored) {
        if (name != QLatin1String("Unknown"))
            out << DecodeQuote(name);
    }
    return out;
}

QStringList listed(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

QStringList listed(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// The user clicks on the box and its list drops down; a click on the box closes it again.
QStringList droppedDown(QComboBox* box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 8, box->height() / 2));
    QCoreApplication::processEvents();
    const QStringList out = listed(box);
    box->hidePopup();
    return out;
}

// Picks a status from the main window's first value box with the mouse.
void pickStatus(frmTree* w, const QString& status)
{
    w->cboBreed->showPopup();
    QAbstractItemView* view = w->cboBreed->view();
    const int row = w->cboBreed->findText(status);
    QVERIFY2(row >= 0, qPrintable(status));
    view->scrollTo(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(row, 0)).center());
    QCoreApplication::processEvents();
}

} // namespace

class tst_ListRows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { SetAnimalsReadAside(100000); }
    void everyListShowsTheBareRows_data();
    void everyListShowsTheBareRows();
};

void tst_ListRows::everyListShowsTheBareRows_data()
{
    QTest::addColumn<bool>("aside");
    QTest::newRow("read in place") << false;
    QTest::newRow("read aside") << true;
}

void tst_ListRows::everyListShowsTheBareRows()
{
    QFETCH(bool, aside);
    SetAnimalsReadAside(aside ? 0 : kAnimals + 10);
    TestEnv env;
    InstallUiHooks();
    NewDataFile(QStringLiteral("Herd"));
    CompleteSetup();
    app().currentUser = std::make_shared<User>();
    frmTree::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QDate today = app().clock().today();
    {
        Database& db = *app().dbMain;
        Database::Transaction t(db);
        for (int n = 1; n <= kAnimals; ++n) {
            const QString sex = n % 29 == 0 ? QStringLiteral("MALE") : n % 2 ? QStringLiteral("male") : QStringLiteral("female");
            db.exec(QStringLiteral("INSERT INTO tree (name, sex, ps, pd, callname, dob, deceased, sold, owner, breeder, "
                                   "leased) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {storedName(n), sex, storedName(n / 2 + 1), storedName(n / 3 + 1),
                     QStringLiteral("Call %1").arg(n % 50), today.addDays(-(n % 700)).toString(Qt::ISODate),
                     n % 11 == 0 ? -1 : 0, n % 5 == 0 ? -1 : 0, n % 9 == 0 ? 0 : -1, n % 3 ? -1 : 0, n % 17 == 0 ? -1 : 0});
        }
        db.exec(QStringLiteral("INSERT INTO tree (name, sex, owner) VALUES (NULL, 'male', -1)"));
        t.commit();
    }
    const BareRead bare(app().dbMain->path());

    frmTree* w = frmTree::instance();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const QString yearAgo = today.addYears(-1).toString(Qt::ISODate);
    const QList<std::pair<QString, QString>> statuses = {
        {kAllRecords, QString()},
        {kMyCurrentStock, QStringLiteral(" WHERE deceased <> -1 AND sold <> -1 AND owner = -1")},
        {QStringLiteral("I Am The Breeder"), QStringLiteral(" WHERE breeder = -1")},
        {QStringLiteral("Born In Last 12 Months"), QStringLiteral(" WHERE dob > '") + yearAgo + QLatin1Char('\'')},
        {QStringLiteral("Sold Stock"), QStringLiteral(" WHERE sold = -1")},
        {QStringLiteral("Not My Stock"), QStringLiteral(" WHERE owner <> -1")},
        {QStringLiteral("Leased"), QStringLiteral(" WHERE leased = -1")},
        {QStringLiteral("Deceased Stock"), QStringLiteral(" WHERE deceased = -1")}};
    const QString currentStock = QStringLiteral("deceased <> -1 AND sold <> -1 AND owner = -1");
    for (const auto& [status, where] : statuses) {
        pickStatus(w, status);
        // Where the current-stock filter is offered, the list is compared with it on and off.
        for (int pass = 0; pass < (w->optCurrentStock->isHidden() ? 1 : 2); ++pass) {
            if (pass == 1) {
                QTest::mouseClick(w->optCurrentStock, Qt::LeftButton, {}, QPoint(6, w->optCurrentStock->height() / 2));
                QCoreApplication::processEvents();
            }
            const bool filtered = !w->optCurrentStock->isHidden() && w->optCurrentStock->isChecked();
            const QString conditions = filtered ? where + QStringLiteral(" AND ") + currentStock : where;
            const QStringList expected = entries(bare.names(QStringLiteral("SELECT name FROM tree") + conditions +
                                                            QStringLiteral(" ORDER BY name, id")));
            QVERIFY2(filtered || expected.size() > 100, qPrintable(status));
            QVERIFY2(listed(w->searchList) == expected, qPrintable(status + (filtered ? " (current stock)" : "")));
        }
    }

    // A longer list after shorter ones: the entries they left over stand for the further rows.
    // An entry given a text of its own is not reused as a row's.
    w->searchList->item(0)->setText(QStringLiteral("Changed"));
    pickStatus(w, QStringLiteral("Leased"));
    pickStatus(w, kAllRecords);
    QVERIFY(listed(w->searchList) ==
            entries(bare.names(QStringLiteral("SELECT name FROM tree ORDER BY name, id"))));

    // The editor's lists, with and without the current-stock boxes.
    w->searchList->setCurrentRow(10);
    ShowEditCurrentRecord();
    frmAdd* editor = frmAdd::loaded();
    QVERIFY(editor);
    QStringList expectedNames;
    for (const bool current : {false, true}) {
        const QString stock = current ? QStringLiteral(" AND deceased <> -1 AND sold <> -1 AND owner = -1") : QString();
        editor->optNameCStock->setChecked(current);
        editor->optFatherCStock->setChecked(current);
        editor->optMotherCStock->setChecked(current);
        expectedNames = entries(bare.names(QStringLiteral("SELECT name FROM tree WHERE 1") + stock +
                                           QStringLiteral(" ORDER BY name, id")));
        QCOMPARE(droppedDown(editor->searchList), expectedNames);
        for (const auto& [box, sex] : {std::pair{editor->cboFather, QStringLiteral("male")},
                                       std::pair{editor->cboMother, QStringLiteral("female")}}) {
            QStringList expected = {QStringLiteral("Unknown")};
            for (const QString& name :
                 bare.names(QStringLiteral("SELECT name FROM tree WHERE sex = ? AND name IS NOT NULL") + stock +
                                QStringLiteral(" ORDER BY name, id"),
                            {sex}))
                expected << DecodeQuote(name);
            QCOMPARE(droppedDown(box), expected);
        }
    }
    // What the user typed into the name box stays there while its list is read and shown, and an
    // entry of that text becomes the current one.
    QComboBox* names = editor->searchList;
    for (const QString& typed : {QStringLiteral("Zed"), DecodeQuote(storedName(26))}) {
        names->lineEdit()->clear();
        QTest::keyClicks(names->lineEdit(), typed);
        names->lineEdit()->setText(typed); // over the completer's inline guess
        QCOMPARE(droppedDown(names).size(), expectedNames.size());
        QCOMPARE(names->currentText(), typed);
        QCOMPARE(names->currentIndex(), int(expectedNames.indexOf(typed)));
    }
    frmAdd::unload();

    // The Descendants page of an animal with thousands: each generation's entries under each
    // entry of the one before, in the file's order, marked by whether their line goes on.
    const QString subject = storedName(2);
    w->TabStrip1->setCurrentIndex(TabIndexOfKey(QStringLiteral("Descendants")));
    QCoreApplication::processEvents();
    const QList<QListWidgetItem*> found = w->searchList->findItems(DecodeQuote(subject), Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    w->searchList->scrollToItem(found.first());
    QTest::mouseClick(w->searchList->viewport(), Qt::LeftButton, {}, w->searchList->visualItemRect(found.first()).center());
    QCoreApplication::processEvents();
    QCOMPARE(app().currentAnimal->dbName, subject);
    DescendantsPage* page = w->fmeDescendants;
    const auto children = [&](const QString& name, const QString& sex) {
        return bare.rows(sex == QLatin1String("male") ? QStringLiteral("SELECT name, sex FROM tree WHERE ps = ?")
                                                      : QStringLiteral("SELECT name, sex FROM tree WHERE pd = ?"),
                         {name});
    };
    QList<QStringList> generation = {{subject, app().currentAnimal->Sex}};
    int total = 0;
    for (int g = 1; g <= 9; ++g) {
        QList<QStringList> next;
        // Each animal once in its generation, however many of its parents are listed above.
        QSet<QString> seen;
        for (const QStringList& parent : std::as_const(generation)) {
            for (const QStringList& child : children(parent[0], parent[1])) {
                if (!seen.contains(child[0].toLower())) {
                    seen.insert(child[0].toLower());
                    next << child;
                }
            }
        }
        QStringList expected;
        for (const QStringList& child : std::as_const(next))
            expected << QStringLiteral("  ") + DecodeQuote(child[0]) +
                            (children(child[0], child[1]).isEmpty() ? QStringLiteral("  >|") : QStringLiteral("  >>"));
        QCOMPARE(listed(page->lstDescendants[g]), expected);
        total += int(expected.size());
        generation = next;
    }
    QVERIFY(total > 1000);
    frmTree::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QTEST_MAIN(tst_ListRows)
#include "tst_listrows.moc"
