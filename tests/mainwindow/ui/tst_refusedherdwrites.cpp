#include "app/UiHooks.h"
#include "breeding/ui/frmAddSold.h"
#include "records/ui/SelfFillingComboBox.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/Logs.h"
#include "mainwindow/TabPages.h"
#include "mainwindow/ui/frmTree.h"
#include "records/ui/AnimalEditorCommands.h"
#include "records/ui/frmAdd.h"
#include "support/BadDisks.h"
#include "support/DataFiles.h"
#include "support/FailingDrive.h"
#include "support/HeldHerd.h"
#include "support/Herd.h"
#include "support/RecordLists.h"
#include "support/TestEnv.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#include <sys/mount.h>

namespace {

// How the herd refuses a write: the disk it is on is full, its drive fails, it turned read-only
// while the herd was open, or another program holds it with a write of its own.
enum class Refusal { FullDisk, FailingDrive, ReadOnlyDisk, Held };

// The folder's disk turned read-only under what is open there: a read-only mount of the folder laid
// over it, so that whatever is opened there from now on is read-only (the files open before keep
// their own way to the disk).
class TurnedReadOnly {
public:
    explicit TurnedReadOnly(const QString& folder) : m_folder(QFile::encodeName(folder))
    {
        m_made = ::mount(m_folder.constData(), m_folder.constData(), nullptr, MS_BIND, nullptr) == 0;
        if (m_made && ::mount(nullptr, m_folder.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
            ::umount2(m_folder.constData(), MNT_DETACH);
            m_made = false;
        }
    }
    ~TurnedReadOnly()
    {
        if (m_made)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    bool made() const { return m_made; }

private:
    QByteArray m_folder;
    bool m_made = false;
};

const QString kHeld = QStringLiteral("another program is using this herd book; close it and try again.");
const QString kNoRights =
    QStringLiteral("Brevalon has no rights to write there (the file or the folder is read-only).");
const QString kDriveFailed =
    QStringLiteral("the drive failed to write it (a fault of the disk or of its connection).");

void unloadWindows()
{
    frmAddSold::unload();
    frmAdd::unload();
    frmTree::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Rabbits in a folder of their own: Bella (of Rex and Mum), Rex and Mum, listed in the main window on
// the Individual page, nothing shown yet.
struct RefusedHerd {
    explicit RefusedHerd(Refusal how) : how(how), folder(env.home() + QStringLiteral("/herd/"))
    {
        if (how == Refusal::FullDisk) {
            disk.emplace(folder);
            if (!disk->mounted())
                return;
        }
        QDir().mkpath(folder);
        app().dataFolder = folder;
        path = NewDataFile(QStringLiteral("Rabbits"));
        CompleteSetup();
        unloadWindows();
        UseRabbitSettings();
        AddStockAnimal(QStringLiteral("Rex"), QStringLiteral("male"));
        AddStockAnimal(QStringLiteral("Mum"), QStringLiteral("female"));
        AddStockAnimal(QStringLiteral("Bella"), QStringLiteral("female"),
                       {{"ps", "Rex"}, {"pd", "Mum"}, {"coi", "99"}});
        window = ShowRecordPage(QStringLiteral("Individual"), {"Bella", "Mum", "Rex"}, -1);
        env.prompt().shown.clear();
        env.prompt().passOver = [](const Prompt::Box& box) { return box.title == QLatin1String("Add Record"); };
        DeleteErrorLog();
    }
    ~RefusedHerd()
    {
        allow();
        unloadWindows();
    }
    bool made() const { return window != nullptr; }
    void refuse()
    {
        switch (how) {
        case Refusal::FullDisk:
            disk->fillLeaving(0);
            break;
        case Refusal::FailingDrive:
            drive.emplace(folder, 0, EIO);
            break;
        case Refusal::ReadOnlyDisk:
            readOnly.emplace(folder);
            break;
        case Refusal::Held:
            held.emplace(path);
            QVERIFY(held->held());
            break;
        }
    }
    // False where no read-only mount can be made (not root).
    bool refused() const { return how != Refusal::ReadOnlyDisk || (readOnly && readOnly->made()); }
    void allow()
    {
        drive.reset();
        held.reset();
        readOnly.reset();
        if (disk)
            QFile::remove(folder + QStringLiteral(".ballast"));
    }
    // The words of a refused change of the herd, less what the user can do about it.
    QString notSaved() const
    {
        const QString cause = how == Refusal::FullDisk       ? QStringLiteral("the disk is full, there is no room for the change.")
                              : how == Refusal::FailingDrive ? kDriveFailed
                              : how == Refusal::ReadOnlyDisk ? kNoRights
                                                             : kHeld;
        return QStringLiteral("Not saved|Brevalon could not write to the data file Rabbits.cav in the folder ") +
               QDir::toNativeSeparators(QDir(folder).absolutePath()) + QStringLiteral(":\r\n") + cause +
               QStringLiteral("\r\n\r\nNothing of this change was saved.") +
               (how == Refusal::Held ? QString() : QStringLiteral(" Make room or give the rights, then save again."));
    }
    QStringList errorLogLines() const
    {
        QFile log(ErrorLogPath());
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    TestEnv env;
    Refusal how;
    QString folder;
    QString path;
    std::optional<SmallDisk> disk;
    std::optional<FailingDrive> drive;
    std::optional<HeldHerd> held;
    std::optional<TurnedReadOnly> readOnly;
    frmTree* window = nullptr;
};

void addRefusals()
{
    QTest::addColumn<Refusal>("how");
    QTest::newRow("full disk") << Refusal::FullDisk;
    QTest::newRow("failing drive") << Refusal::FailingDrive;
    QTest::newRow("disk turned read-only") << Refusal::ReadOnlyDisk;
    QTest::newRow("held by another program") << Refusal::Held;
}

} // namespace

#define REFUSED_HERD(herd)                                                                                        \
    QFETCH(Refusal, how);                                                                                         \
    if (how == Refusal::FailingDrive)                                                                             \
        NEEDS_FAILING_DRIVE();                                                                                    \
    RefusedHerd herd(how);                                                                                        \
    if (how == Refusal::FullDisk && !herd.disk->mounted())                                                        \
        QSKIP("no tmpfs can be mounted here");                                                                    \
    QVERIFY(herd.made())

class tst_RefusedHerdWrites : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void editorSaysAFailedSaveOnce_data() { addRefusals(); }
    void editorSaysAFailedSaveOnce();
    void showingAnAnimalSaysNothingOfItsFigure_data() { addRefusals(); }
    void showingAnAnimalSaysNothingOfItsFigure();
    void failedDeleteKeepsTheAnimalListed_data() { addRefusals(); }
    void failedDeleteKeepsTheAnimalListed();
    void repairSaysUpdatedOnlyWhenItWas_data() { addRefusals(); }
    void repairSaysUpdatedOnlyWhenItWas();
    void backupOnADiskTurnedReadOnlyKeepsTheHerdOpen();
    void choosingInTheSaleEditorWhileHeldSaysNothing();

private:
    QTemporaryDir m_settings;
};

// One box with the cause; the typed record stays in the window and is saved once the herd takes it.
void tst_RefusedHerdWrites::editorSaysAFailedSaveOnce()
{
    REFUSED_HERD(herd);
    ShowAddRecord();
    frmAdd* w = frmAdd::loaded();
    QVERIFY(w);
    QTest::keyClicks(w->txtName, QStringLiteral("Nettle"));
    w->cboSex->setCurrentIndex(w->cboSex->findText(QStringLiteral("Doe")));
    herd.refuse();
    if (!herd.refused())
        QSKIP("no read-only mount can be made here");
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);

    QCOMPARE(herd.env.prompt().messages(), QStringList{herd.notSaved()});
    QVERIFY(frmAdd::isLoaded());
    QCOMPARE(w->txtName->text(), QStringLiteral("Nettle"));
    QCOMPARE(ColumnValues(QStringLiteral("SELECT COUNT(*) FROM tree WHERE name = 'Nettle'")), QStringList{"0"});

    herd.allow();
    herd.env.prompt().shown.clear();
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages(), QStringList());
    QCOMPARE(ColumnValues(QStringLiteral("SELECT COUNT(*) FROM tree WHERE name = 'Nettle'")), QStringList{"1"});
}

// Showing an animal refreshes its stored inbreeding figure; a refused refresh is no box, one line in
// the error log, and the figure is refreshed the next time the animal is shown.
void tst_RefusedHerdWrites::showingAnAnimalSaysNothingOfItsFigure()
{
    REFUSED_HERD(herd);
    herd.refuse();
    if (!herd.refused())
        QSKIP("no read-only mount can be made here");
    QVERIFY(PickInResultList(herd.window, QStringLiteral("Bella")));
    QCOMPARE(herd.env.prompt().messages(), QStringList());
    const QStringList lines = herd.errorLogLines();
    QVERIFY2(lines.size() == 1 && lines.first().contains(QStringLiteral("Save COI Error")), qPrintable(lines.join('\n')));
    QCOMPARE(ColumnValues(QStringLiteral("SELECT coi FROM tree WHERE name = 'Bella'")), QStringList{"99"});

    herd.allow();
    QVERIFY(PickInResultList(herd.window, QStringLiteral("Rex")));
    QVERIFY(PickInResultList(herd.window, QStringLiteral("Bella")));
    QCOMPARE(herd.env.prompt().messages(), QStringList());
    QCOMPARE(ColumnValues(QStringLiteral("SELECT coi FROM tree WHERE name = 'Bella'")), QStringList{"0"});
}

// File > Delete Current Record that the herd refuses: the cause once, the animal still listed.
void tst_RefusedHerdWrites::failedDeleteKeepsTheAnimalListed()
{
    REFUSED_HERD(herd);
    QVERIFY(PickInResultList(herd.window, QStringLiteral("Bella")));
    herd.env.prompt().shown.clear();
    herd.refuse();
    if (!herd.refused())
        QSKIP("no read-only mount can be made here");
    herd.env.prompt().answer(Prompt::Answer::Yes);
    herd.window->menuItem(QStringLiteral("mnuDelete"))->trigger();

    QCOMPARE(herd.env.prompt().messages(),
             (QStringList{"Delete Record?|Are you sure you want to permanently remove Bella from the database?",
                          herd.notSaved()}));
    QCOMPARE(ListTexts(herd.window->searchList), (QStringList{"Bella", "Mum", "Rex"}));
    QCOMPARE(herd.window->searchList->currentItem()->text(), QStringLiteral("Bella"));
    QCOMPARE(ColumnValues(QStringLiteral("SELECT COUNT(*) FROM tree WHERE name = 'Bella'")), QStringList{"1"});
}

// Repair Old Version Database says "Database Updated." only after a repair that was written.
void tst_RefusedHerdWrites::repairSaysUpdatedOnlyWhenItWas()
{
    REFUSED_HERD(herd);
    app().dbMain->exec(QStringLiteral("UPDATE rozozodu SET fldVersion = '7.04.01'"));
    herd.refuse();
    if (!herd.refused())
        QSKIP("no read-only mount can be made here");
    herd.window->menuItem(QStringLiteral("mnuUpdateDatabase"))->trigger();
    QString refused = herd.notSaved();
    refused.replace(QStringLiteral("could not write to"), QStringLiteral("could not repair"));
    refused.replace(QStringLiteral("the disk is full, there is no room for the change."),
                    QStringLiteral("the disk is full, there is no room for it."));
    refused.replace(QStringLiteral("Nothing of this change was saved."), QStringLiteral("The file is left as it was."));
    refused.replace(QStringLiteral("then save again."), QStringLiteral("then repair it again."));
    QCOMPARE(herd.env.prompt().messages(), QStringList{refused});

    herd.allow();
    herd.env.prompt().shown.clear();
    herd.window->menuItem(QStringLiteral("mnuUpdateDatabase"))->trigger();
    QCOMPARE(herd.env.prompt().messages(), QStringList{"Brevalon|Database Updated."});
    QCOMPARE(ColumnValues(QStringLiteral("SELECT fldVersion FROM rozozodu")), QStringList{"7.04.02"});
}

// Backup onto the herd's own disk, turned read-only while the herd was open: the cause once, and
// the herd, closed for the copy, is open again.
void tst_RefusedHerdWrites::backupOnADiskTurnedReadOnlyKeepsTheHerdOpen()
{
    RefusedHerd herd(Refusal::ReadOnlyDisk);
    QVERIFY(herd.made());
    herd.refuse();
    if (!herd.refused())
        QSKIP("no read-only mount can be made here");
    herd.window->menuItem(QStringLiteral("mnuDefaultBackupFolder"))->trigger();
    const QStringList boxes = herd.env.prompt().messages();
    QVERIFY2(boxes.size() == 1 && boxes.first().contains(kNoRights), qPrintable(boxes.join(QStringLiteral("\n---\n"))));
    QVERIFY(app().dbMain && app().dbMain->isOpen());
    QCOMPARE(ColumnValues(QStringLiteral("SELECT COUNT(*) FROM tree")), QStringList{"3"});
}

// Choosing an animal in the sale editor shows it, and so refreshes its figure: with the herd held by
// another program that is no box either.
void tst_RefusedHerdWrites::choosingInTheSaleEditorWhileHeldSaysNothing()
{
    RefusedHerd herd(Refusal::Held);
    QVERIFY(herd.made());
    herd.window->menuItem(QStringLiteral("mnuSold"))->trigger();
    frmAddSold* sale = frmAddSold::loaded();
    QVERIFY(sale && QTest::qWaitForWindowExposed(sale));
    // The main window back on the page that shows the chosen animal with its figure.
    herd.window->TabStrip1->setCurrentIndex(TabIndexOfKey(QStringLiteral("Individual")));
    herd.env.prompt().shown.clear();
    herd.refuse();
    // Chosen from the box's list, as a click does.
    SelfFillingComboBox* box = sale->searchList;
    box->showPopup();
    QAbstractItemView* list = box->view();
    QTRY_VERIFY(list->isVisible() && box->findText(QStringLiteral("Bella")) >= 0);
    const QModelIndex bella = list->model()->index(box->findText(QStringLiteral("Bella")), 0);
    list->scrollTo(bella);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(bella).center());
    QTRY_COMPARE(app().currentAnimal ? app().currentAnimal->name : QString(), QStringLiteral("Bella"));
    QVERIFY2(herd.env.prompt().messages().isEmpty(), qPrintable(herd.env.prompt().messages().join('\n')));
    QCOMPARE(sale->cboFather->currentText(), QStringLiteral("Rex"));
    QCOMPARE(herd.errorLogLines().filter(QStringLiteral("Save COI Error")).size(), 1);
}

QTEST_MAIN(tst_RefusedHerdWrites)
#include "tst_refusedherdwrites.moc"
