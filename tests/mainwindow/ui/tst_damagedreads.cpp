// Damage met by a statement that runs beside the herd connection's own calls (statements prepared
// once for a whole build, SQLite's own interface, a connection of its own) is said like any other:
// the "Damaged data file" box, once, and no empty list or blank value passed off as the herd's.
#include "app/UiHooks.h"
#include "breeding/Descendants.h"
#include "breeding/ui/DescendantsPage.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/ColumnUtilities.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Logs.h"
#include "core/NameRows.h"
#include "core/Parents.h"
#include "core/Prompt.h"
#include "core/Schema.h"
#include "core/User.h"
#include "core/ui/frmNewUser.h"
#include "exchange/RecordImport.h"
#include "exchange/ui/frmSQL.h"
#include "mainwindow/ui/frmTree.h"
#include "pedigree/Ancestors.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace {

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void unloadWindows()
{
    frmSQL::unload();
    frmNewUser::unload();
    frmTree::unload();
    settle();
}

// Another program zeroes the page where the b-tree named starts, while the herd is open here.
void zeroPageOf(const QString& btree)
{
    Database& db = *app().dbMain;
    const qint64 pageSize = db.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    const qint64 page =
        db.scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"), {btree}).toLongLong();
    QVERIFY(page > 1);
    QFile f(db.path());
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.seek((page - 1) * pageSize));
    QCOMPARE(f.write(QByteArray(pageSize, '\0')), pageSize);
    f.close();
    db.exec(QStringLiteral("PRAGMA shrink_memory")); // SQLite lets go of what it had read
}

// What a place gives on damage: empty when it said nothing false (it threw, or showed nothing as
// the herd's), else what it passed off.
using Drive = std::function<QString()>;

QString mustThrow(const std::function<void()>& read)
{
    try {
        read();
    } catch (const AppError&) {
        return {};
    }
    return QStringLiteral("the read came back as if whole");
}

// A sound herd of another file to import from.
std::unique_ptr<Database> g_source;

} // namespace

class tst_DamagedReads : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void cleanup() { unloadWindows(); }

    void damageMetAnywhereIsSaidOnce_data();
    void damageMetAnywhereIsSaidOnce();
    void supportStatementMeetingDamageIsSaidOnce();

private:
    QTemporaryDir m_settings;
};

void tst_DamagedReads::damageMetAnywhereIsSaidOnce_data()
{
    QTest::addColumn<QString>("damaged");
    QTest::addColumn<Drive>("drive");

    const QString table = QStringLiteral("tree");
    const QString names = QStringLiteral("idx_tree_name");

    // The Descendants page: its subject's children, and a later generation's.
    const auto descendantsPage = [](const QString& subject, const QString& sex) {
        return [subject, sex] {
            auto animal = std::make_shared<Animal>();
            animal->name = animal->dbName = subject;
            animal->Sex = sex;
            app().currentAnimal = animal;
            DescendantsPage page;
            page.resize(1000, 600);
            page.show();
            page.LoadDescendants();
            QString listed;
            for (int g = 1; g <= kDescendantGenerations; ++g) {
                for (int r = 0; r < page.lstDescendants[g]->count(); ++r)
                    listed += page.lstDescendants[g]->item(r)->text();
            }
            return listed;
        };
    };
    QTest::newRow("Descendants page") << table << Drive(descendantsPage(QStringLiteral("Dam"), QStringLiteral("female")));
    // Sire's children come through the sire column, Kid's through the dam column's index.
    QTest::newRow("Descendants page, later generation")
        << QStringLiteral("idx_tree_pd") << Drive(descendantsPage(QStringLiteral("Sire"), QStringLiteral("male")));
    QTest::newRow("offspring of one") << table << Drive([] {
        return mustThrow([] { OffspringOf(QStringLiteral("Dam"), QStringLiteral("female")); });
    });
    QTest::newRow("parents of one") << table << Drive([] { return mustThrow([] { GetSire(QStringLiteral("Kid")); }); });
    QTest::newRow("pedigree") << table << Drive([] {
        return mustThrow([] {
            QStringList slots(kPedigreeSlots);
            BuildPedigreeArray(QStringLiteral("Kid"), slots, 6);
        });
    });
    // The import from another herd into the open one: the copy, and the duplicate look-up before it.
    // Damage ends the import at the animal that met it: no animal after it is tried, none is
    // counted as failed on its own account.
    const auto import = [](bool skipDuplicates) {
        return [skipDuplicates] {
            DeleteErrorLog();
            ImportRules rules;
            rules.skipDuplicates = skipDuplicates;
            const QString thrown = mustThrow([&] {
                ImportAnimals(*g_source, *app().dbMain, {QStringLiteral("Kid"), QStringLiteral("Grandkid")}, rules, {});
            });
            QFile log(ErrorLogPath());
            const QString logged = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
            // A failure of one animal is logged with the error that met it.
            return thrown + (logged.contains(QStringLiteral("malformed")) ? logged : QString());
        };
    };
    QTest::newRow("record import") << table << Drive(import(false));
    QTest::newRow("import duplicate look-up") << names << Drive(import(true));
    QTest::newRow("column tools") << table << Drive([] {
        return mustThrow([] {
            ConvertFieldType(*app().dbMain, QStringLiteral("tree"), QStringLiteral("customField1"), Schema::Type::Long);
        });
    });
    // A long list is read on a second connection while events go on: the current stock from its own
    // index, all of one sex from the sex index alone; the herd's size, read first, comes from the
    // table, whose damage fails the list too.
    const auto readAside = [](bool currentOnly) {
        return [currentOnly] {
            SetAnimalsReadAside(1);
            const auto back = qScopeGuard([] { SetAnimalsReadAside(100000); });
            return mustThrow([currentOnly] { AnimalNameRowsBySex(QStringLiteral("female"), currentOnly); });
        };
    };
    QTest::newRow("long list read aside") << table << Drive(readAside(true));
    QTest::newRow("long list read aside, current stock's index") << QStringLiteral("idx_tree_current")
                                                                 << Drive(readAside(true));
    QTest::newRow("long list read aside, index alone") << QStringLiteral("idx_tree_sex_name") << Drive(readAside(false));
}

void tst_DamagedReads::damageMetAnywhereIsSaidOnce()
{
    QFETCH(QString, damaged);
    QFETCH(Drive, drive);

    TestEnv env;
    const QString path = NewDataFile(QStringLiteral("Herd"));
    AddAnimal(QStringLiteral("Sire"), {{"sex", QStringLiteral("male")}});
    AddAnimal(QStringLiteral("Dam"), {{"sex", QStringLiteral("female")}});
    AddAnimal(QStringLiteral("Kid"), {{"sex", QStringLiteral("female")}, {"ps", QStringLiteral("Sire")}, {"pd", QStringLiteral("Dam")}});
    AddAnimal(QStringLiteral("Grandkid"), {{"sex", QStringLiteral("male")}, {"pd", QStringLiteral("Kid")}});
    CompleteSetup();
    unloadWindows();
    QTemporaryDir dir;
    const QString other = dir.filePath(QStringLiteral("Other herd.cav"));
    QVERIFY(QFile::copy(path, other));
    g_source = OpenImportCopy(other);
    const auto closeSource = qScopeGuard([] { g_source.reset(); });
    env.prompt().shown.clear();

    zeroPageOf(damaged);
    if (QTest::currentTestFailed())
        return;
    const QString passedOff = drive();
    QVERIFY2(passedOff.isEmpty(), qPrintable(passedOff));
    settle();
    const QStringList said = env.prompt().messages();
    QVERIFY2(said.size() == 1 && said.first().startsWith(QStringLiteral("Damaged data file|")), qPrintable(said.join('\n')));
    QVERIFY(said.first().contains(path));
    QVERIFY(app().dbMain->damageMet());

    // Met again, it is not said again.
    (void)drive();
    settle();
    QCOMPARE(env.prompt().messages().size(), 1);
    CloseDatabase();
}

// The Fix Data window's typed statement runs on a connection of its own; the damage it meets is
// still the open herd's.
void tst_DamagedReads::supportStatementMeetingDamageIsSaidOnce()
{
    TestEnv env;
    const QString path = NewDataFile(QStringLiteral("Herd"));
    AddAnimal(QStringLiteral("Alpha"));
    AddAnimal(QStringLiteral("Bella"));
    CompleteSetup();
    unloadWindows();
    UseRabbitSettings();
    frmTree* window = frmTree::instance();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    env.prompt().answer(Prompt::Answer::No); // no backup first
    window->menuItem(QStringLiteral("mnuReplace"))->trigger();
    frmSQL* w = frmSQL::loaded();
    QVERIFY(w);
    for (int i = 0; i < w->tabstripSQL->count(); ++i) {
        if (w->tabstripSQL->tabText(i) == QLatin1String("Run SQL"))
            QTest::mouseClick(w->tabstripSQL, Qt::LeftButton, {}, w->tabstripSQL->tabRect(i).center());
    }
    zeroPageOf(QStringLiteral("tree"));
    env.prompt().shown.clear();

    for (int run = 0; run < 2; ++run) {
        env.prompt().answer(Prompt::Answer::No);
        w->txtSQL->selectAll();
        QTest::keyClicks(w->txtSQL, QStringLiteral("SELECT * FROM tree"));
        QTest::mouseClick(w->cmdSQL, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([w] { return !w->runningSql(); }, 20000));
        settle();
    }
    const QStringList said = env.prompt().messages();
    const QStringList damaged = said.filter(QRegularExpression(QStringLiteral("^Damaged data file\\|")));
    QVERIFY2(damaged.size() == 1 && damaged.first().contains(path), qPrintable(said.join('\n')));
    QVERIFY2(said.filter(QStringLiteral("Operation completed")).isEmpty(), qPrintable(said.join('\n')));
    unloadWindows();
    CloseDatabase();
}

QTEST_MAIN(tst_DamagedReads)
#include "tst_damagedreads.moc"
