/*
 * Prints the same herd data as a list view, as a certificate from the print designer and as a
 * shown page, each through the chooser's PDF entry into a file named by a scripted file chooser,
 * and then checks the files and the message boxes. init builds a new data file with one current
 * user and one current animal, and sets no system printers, so the chooser's only entry is PDF
 * file. print queues the file answer and the chooser click before starting the printout, because
 * both windows block until answered. Data-driven rows vary the user's country and desktop locale,
 * the kind of unwritable target and the kind of disk failure.
 */
#include "app/UiHooks.h"
#include "core/Animal.h"
#include "core/User.h"
#include "core/ui/MainCommandHooks.h"
#include "printing/ui/DocumentPrinter.h"
#include "printing/ui/ListPrint.h"
#include "printing/ui/PrinterChooser.h"
#include "printing/ui/frmPrint.h"
#include "support/BadDisks.h"
#include "support/DataFiles.h"
#include "support/FailingDrive.h"
#include "support/Herd.h"
#include "support/ModalDriver.h"
#include "support/PdfText.h"
#include "support/ScriptedFileChooser.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLocale>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTextDocument>
#include <QTest>
#include <QTreeWidget>

// What every printout through the "PDF file" entry shares, the list printer's and the
// designer's alike: the paper of the herd's country, and a file that cannot be written said in
// one box with nothing left behind.
namespace {

// The printout that print() makes: List and Page have their own branches, and any other value
// opens the designer to print a certificate.
enum Printout { List, Certificate, Page };

// Queues a click on Print for the next chooser that opens. Call it before starting the printout,
// since the chooser blocks until it is closed.
void choosePrint()
{
    WhenModalShows([](QWidget* chooser) {
        QTest::mouseClick(qobject_cast<frmPrinterList*>(chooser)->cmdPrint, Qt::LeftButton);
    });
}

// Hidden and system entries are listed too, so any file left behind, even a hidden one, changes
// the listing.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Builds the whole expected box text: the title, a |, then the message, with the path and the
// cause joined by \r\n.
QString cannotWrite(const QString& path, const QString& cause)
{
    return QStringLiteral("Print|The printout could not be made: the file ") + path +
           QStringLiteral(" cannot be written:\r\n") + cause;
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    // Empty when the file cannot be opened, so a missing file also fails a comparison with real
    // content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The disk failure set up before printing in the earlier-file test.
enum Disk { FullDisk, FailingWrite, FailingFlush, ReadOnlyMount };

} // namespace

class tst_Printouts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        InstallUiHooks();
    }
    void init();
    void cleanup();
    void paperFollowsTheHerdsCountry_data();
    void paperFollowsTheHerdsCountry();
    void unwritableFileIsSaidAndLeavesNothing_data();
    void unwritableFileIsSaidAndLeavesNothing();
    void notesThatDoNotFitAreSaidBeforePrinting();
    void earlierFileStaysUnlessTheNewOneIsWhole_data();
    void earlierFileStaysUnlessTheNewOneIsWhole();

private:
    // Prints through the chooser's "PDF file" entry to path; false when nothing was printed.
    bool print(int what, const QString& path);

    QTemporaryDir m_settings;
    std::unique_ptr<TestEnv> m_env;
    ScriptedFileChooser* m_files = nullptr;
};

void tst_Printouts::init()
{
    m_env = std::make_unique<TestEnv>();
    // With no system printers, the chooser shows only the PDF entry, which the click queued by
    // choosePrint prints to.
    readSystemPrinters = [] { return SystemPrinters{}; };
    ForgetCurrentPrinter();
    // Installed anew for each test; cleanup uninstalls it.
    m_files = &ScriptedFileChooser::install();
    NewDataFile();
    auto u = std::make_shared<User>();
    u->BreedName = QStringLiteral("Ann Hara");
    u->Stud = QStringLiteral("Hillside Stud");
    app().currentUser = u;
    // The certificate needs a current animal, so Bella is loaded into a new Animal that is made
    // current, and the lookup must succeed.
    AddAnimal(QStringLiteral("Bella"), {{"sex", "female"}, {"ps", "Maximus"}, {"pd", "Daisy"}});
    app().currentAnimal = std::make_shared<Animal>();
    QVERIFY(app().currentAnimal->SetCurrentAnimal(QStringLiteral("Bella")));
}

void tst_Printouts::cleanup()
{
    // The designer may have been loaded by print() or by the notes test. Unloading it here keeps
    // one test's designer out of the next.
    if (frmPrint::isLoaded())
        UnloadForm(frmPrint::loaded());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setFileChooser(nullptr);
    m_env.reset(); // puts the locale back as well
}

bool tst_Printouts::print(int what, const QString& path)
{
    // The answer is queued before anything opens the file chooser.
    m_files->answer(path);
    choosePrint();
    if (what == List) {
        QTreeWidget list;
        list.setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Cage")});
        list.addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("Bella"), QStringLiteral("C1")}));
        list.resize(600, 300);
        ListPrintJob job;
        job.title = QStringLiteral("Contacts");
        // Landscape, so the expected page sizes give the long side first.
        job.orientation = QPageLayout::Landscape;
        return PrintListView(job, &list);
    }
    if (what == Page) {
        QTextDocument page;
        page.setHtml(QStringLiteral("<h1>Calendar</h1><p>Bella due to kid on 3 January.</p>"));
        // Printed with no parent window.
        return PrintShownDocument(nullptr, page, QStringLiteral("Calendar"));
    }
    // The designer opens without blocking. print() then finds it, waits up to 2000 ms for the
    // first preview, and only after that uses its Print menu.
    mainCommandHooks().showPrintDesigner();
    frmPrint* w = frmPrint::loaded();
    if (!w)
        return false;
    QSignalSpy drawn(w, &frmPrint::previewDrawn);
    if (!drawn.wait(2000))
        return false;
    w->mnuPrint->trigger();
    // Triggering the action returns nothing, so success is judged by whether the file exists.
    return QFile::exists(path);
}

void tst_Printouts::paperFollowsTheHerdsCountry_data()
{
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QSizeF>("landscape"); // points
    // Page sizes in points, long side first: Letter is 11 by 8.5 inches and A4 is 297 by 210 mm,
    // at 72 points to the inch.
    const QSizeF letter(792, 612), a4(842, 595);
    // The same four countries under three desktop locales, so only the country decides the paper,
    // and an empty country gets A4.
    for (const char* desktop : {"C", "en_GB", "en_US"}) {
        QTest::addRow("United States, %s", desktop) << "United States" << desktop << letter;
        QTest::addRow("Canada, %s", desktop) << "Canada" << desktop << letter;
        QTest::addRow("United Kingdom, %s", desktop) << "United Kingdom" << desktop << a4;
        QTest::addRow("no country, %s", desktop) << "" << desktop << a4;
    }
}

void tst_Printouts::paperFollowsTheHerdsCountry()
{
    QFETCH(QString, country);
    QFETCH(QString, desktop);
    QFETCH(QSizeF, landscape);
    app().currentUser->Country = country;
    // QLocale::setDefault changes the default locale for the rest of the process, so every row
    // sets its own.
    QLocale::setDefault(QLocale(desktop));

    const QString list = m_env->home() + QStringLiteral("/list.pdf");
    QVERIFY(print(List, list));
    QCOMPARE(PdfPageSize(list), landscape);

    const QString certificate = m_env->home() + QStringLiteral("/certificate.pdf");
    QVERIFY(print(Certificate, certificate));
    QCOMPARE(PdfPageSize(certificate), landscape); // the default layout is landscape
    QVERIFY(PdfText(certificate).contains(QStringLiteral("Bella")));
    // The preview is drawn on the same paper.
    QCOMPARE(frmPrint::loaded()->printerPageTwips(), landscape * 20);
    // The preview size is in twips, a twentieth of a point, so Letter's 792 by 612 points become
    // 15840 by 12240. Neither printout raised a box.
    QVERIFY(m_env->prompt().shown.isEmpty());
}

void tst_Printouts::unwritableFileIsSaidAndLeavesNothing_data()
{
    QTest::addColumn<int>("what");
    QTest::addColumn<bool>("underAFile");
    QTest::newRow("list, read-only folder") << int(List) << false;
    QTest::newRow("list, under a regular file") << int(List) << true;
    QTest::newRow("certificate, read-only folder") << int(Certificate) << false;
    QTest::newRow("certificate, under a regular file") << int(Certificate) << true;
}

void tst_Printouts::unwritableFileIsSaidAndLeavesNothing()
{
    QFETCH(int, what);
    QFETCH(bool, underAFile);
    QString folder = m_env->home() + QStringLiteral("/out");
    QVERIFY(QDir().mkpath(folder));
    QString path;
    // The target's folder is a regular file, so nothing can be created under it. folder then names
    // that file, which is what the message quotes.
    if (underAFile) {
        QFile file(folder + QStringLiteral("/notes.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a folder");
        file.close();
        path = file.fileName() + QStringLiteral("/Bella.pdf");
        folder = file.fileName();
    } else {
        // Owner read and execute only, with no write permission.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        // Whoever may write there anyway (the superuser) is given a folder no one may write to.
        if (QFileInfo(folder).isWritable())
            folder = QStringLiteral("/proc/sys");
        // When the read-only permission does not stop writing, folder has been swapped for a
        // system folder that no one may write to, and the path follows it.
        path = folder + QStringLiteral("/Bella.pdf");
    }
    // In the under-a-file rows folder is a file, so the listing is taken of out, the folder that
    // holds it.
    const QStringList before = entries(QFileInfo(folder).isDir() ? folder : m_env->home() + QStringLiteral("/out"));

    // The single box must name the full path and this row's cause.
    QVERIFY(!print(what, path));
    QCOMPARE(m_env->prompt().messages(),
             QStringList{cannotWrite(path, underAFile ? folder + QStringLiteral(" is a file, not a folder.")
                                                      : QStringLiteral("Brevalon has no rights to write there (the "
                                                                       "file or the folder is read-only)."))});
    QVERIFY(!QFile::exists(path));
    QCOMPARE(entries(QFileInfo(folder).isDir() ? folder : m_env->home() + QStringLiteral("/out")), before);
    // Gives out its write permission back, which the read-only rows took away.
    QFile::setPermissions(m_env->home() + QStringLiteral("/out"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Notes longer than their place even at 6 pt: before a file is asked for, a box says how many
// characters will be left out; Cancel prints nothing, OK prints the notes cut at a word.
void tst_Printouts::notesThatDoNotFitAreSaidBeforePrinting()
{
    AddAnimal(QStringLiteral("Bonnie"), {{"sex", "female"}, {"ps", "Maximus"}, {"notes", ShowRecordNotes(40)}});
    QVERIFY(app().currentAnimal->SetCurrentAnimal(QStringLiteral("Bonnie")));
    mainCommandHooks().showPrintDesigner();
    frmPrint* w = frmPrint::loaded();
    QVERIFY(w);
    QSignalSpy drawn(w, &frmPrint::previewDrawn);
    QVERIFY(drawn.wait(2000));
    w->mnuAddRemoveFields->trigger();
    QTest::mouseClick(w->chkShowNotes, Qt::LeftButton, {}, QPoint(8, w->chkShowNotes->height() / 2));
    // The box must end up checked, which turns the notes on for the next print.
    QVERIFY(w->chkShowNotes->isChecked());

    const QString pdf = m_env->home() + QStringLiteral("/Bonnie.pdf");
    // Cancel is queued for the box that this print raises.
    m_env->prompt().answer(Prompt::Answer::Cancel);
    choosePrint();
    w->mnuPrint->trigger();
    // Exactly one box is shown, and it comes before any file name is requested.
    QCOMPARE(m_env->prompt().shown.size(), 1);
    const Prompt::Box box = m_env->prompt().shown.first().box;
    QCOMPARE(box.title, QStringLiteral("Print"));
    QCOMPARE(box.buttons, Prompt::Buttons::OkCancel);
    const QRegularExpressionMatch count =
        QRegularExpression(QStringLiteral("Notes / Awards: (\\d+) characters")).match(box.text);
    // The number of characters left out is read from the box text and must exceed 100.
    QVERIFY2(count.hasMatch() && count.captured(1).toInt() > 100, qPrintable(box.text));
    QVERIFY(box.text.contains(QStringLiteral("Print anyway?")));
    QVERIFY(m_files->asked.isEmpty()); // asked before the file's name
    QVERIFY(!QFile::exists(pdf));

    // Second run: OK for the same box, then the file answer.
    m_env->prompt().answer(Prompt::Answer::Ok);
    m_files->answer(pdf);
    choosePrint();
    w->mnuPrint->trigger();
    QCOMPARE(m_env->prompt().shown.size(), 2);
    // The second box has the same text, word for word, as the first.
    QCOMPARE(m_env->prompt().shown.last().box.text, box.text);
    QVERIFY(QFile::exists(pdf));
    const QString text = PdfText(pdf).simplified();
    QVERIFY2(text.contains(QStringLiteral("Notes / Awards: S01 Maidstone")), qPrintable(text));
    // The notes are cut: an ellipsis marks the cut, and S40 is not printed.
    QVERIFY(text.contains(QStringLiteral("\u2026")));
    QVERIFY(!text.contains(QStringLiteral("S40")));
}

// Printing over an earlier file of the same name onto a disk that fills up, a drive that fails
// mid-write or at the final flush, or a read-only disk: the earlier file stays byte for byte, no
// part of the new one is left, and one box names the file and the cause.
void tst_Printouts::earlierFileStaysUnlessTheNewOneIsWhole_data()
{
    QTest::addColumn<int>("what");
    QTest::addColumn<int>("disk");
    QTest::addColumn<QString>("cause");
    const QString full = QStringLiteral("the disk is full, there is no room for it.");
    const QString failed = QStringLiteral("the drive failed to write it (a fault of the disk or of its connection).");
    const QString readOnly = QStringLiteral("Brevalon has no rights to write there (the file or the folder is read-only).");
    // Every disk failure is tried for each of the three printouts, which makes 12 rows.
    const std::pair<const char*, int> printouts[] = {{"list", List}, {"certificate", Certificate}, {"page", Page}};
    for (const auto& [name, what] : printouts) {
        QTest::addRow("%s, full disk", name) << what << int(FullDisk) << full;
        QTest::addRow("%s, drive fails mid-write", name) << what << int(FailingWrite) << failed;
        QTest::addRow("%s, drive fails at the flush", name) << what << int(FailingFlush) << failed;
        QTest::addRow("%s, read-only disk", name) << what << int(ReadOnlyMount) << readOnly;
    }
}

void tst_Printouts::earlierFileStaysUnlessTheNewOneIsWhole()
{
    QFETCH(int, what);
    QFETCH(int, disk);
    QFETCH(QString, cause);
    // These two rows need the fault-injecting drive, and the macro decides whether the row can
    // run.
    if (disk == FailingWrite || disk == FailingFlush)
        NEEDS_FAILING_DRIVE();
    const QString folder = m_env->home() + QStringLiteral("/out");
    SmallDisk small(folder);
    ReadOnlyFolder readOnly(m_env->home() + QStringLiteral("/ro"));
    // The read-only row prints into ro, and every other row prints into out.
    const QString place = disk == ReadOnlyMount ? m_env->home() + QStringLiteral("/ro") : folder;
    if (disk == FullDisk)
        MOUNT_FULL_DISK_OR_SKIP(small);
    if (disk == ReadOnlyMount)
        READ_ONLY_OR_SKIP(readOnly);
    QVERIFY(QDir().mkpath(place));
    const QString path = place + QStringLiteral("/Calendar.pdf");
    // The earlier file is a PDF header line followed by 15758 bytes of p. It is written before the
    // failure is set up, so it can be compared byte for byte afterwards.
    QByteArray earlier(15758, 'p');
    earlier.prepend("%PDF-1.4\n");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(earlier) == earlier.size());
    }
    std::unique_ptr<FailingDrive> drive;
    // The failure is set up only after the earlier file exists.
    if (disk == FullDisk)
        small.fillLeaving(0);
    else if (disk == ReadOnlyMount)
        readOnly.seal();
    else if (disk == FailingWrite)
        drive = std::make_unique<FailingDrive>(place, 2000, EIO, FailingDrive::Writes);
    else
        drive = std::make_unique<FailingDrive>(place, 0, EIO, FailingDrive::Flushes);
    // Taken after the setup, so the later comparison finds only what the failed print left behind.
    const QStringList before = entries(place);

    // The result is not checked here: the message, the earlier bytes and the listing decide the
    // row.
    print(what, path);
    // Ends the injected fault before the file is read back.
    drive.reset();
    // After the cause comes a further line saying that the earlier file was kept.
    QCOMPARE(m_env->prompt().messages(),
             QStringList{cannotWrite(path, cause) + QStringLiteral("\r\nThe earlier file of that name is kept as it was.")});
    QCOMPARE(bytesOf(path), earlier);
    QCOMPARE(entries(place), before);
}

QTEST_MAIN(tst_Printouts)
#include "tst_printouts.moc"
