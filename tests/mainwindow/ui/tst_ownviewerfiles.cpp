#include "app/UiHooks.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/User.h"
#include "core/ui/MainCommandHooks.h"
#include "mainwindow/ui/HomePage.h"
#include "mainwindow/ui/frmTree.h"
#include "printing/LayoutPictures.h"
#include "printing/ui/PrinterChooser.h"
#include "printing/ui/frmPrint.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/PipeInTheWay.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Every file the program reads for itself through a viewer or a renderer, made a pipe: the window
// shows without it, says it skipped the file, and never waits on the pipe.
class tst_OwnViewerFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        readSystemPrinters = [] { return SystemPrinters{}; };
    }
    void pipeIsSkippedNotWaitedOn_data();
    void pipeIsSkippedNotWaitedOn();

private:
    QTemporaryDir m_settings;
};

enum Viewer { Calendar, Information, Certificate };

void tst_OwnViewerFiles::pipeIsSkippedNotWaitedOn_data()
{
    QTest::addColumn<QString>("file"); // in the application-data folder
    QTest::addColumn<int>("viewer");
    QTest::newRow("the calendar's reminder picture") << "icons/reminder.gif" << int(Calendar);
    QTest::newRow("the calendar's birthday picture") << "icons/birthday.gif" << int(Calendar);
    QTest::newRow("the information page") << "info.htm" << int(Information);
    QTest::newRow("the certificate's connector") << "Connectors/Straight Space.svg" << int(Certificate);
}

void tst_OwnViewerFiles::pipeIsSkippedNotWaitedOn()
{
    QFETCH(QString, file);
    QFETCH(int, viewer);
    TestEnv env;
    NewDataFile(QStringLiteral("Rabbits"));
    frmTree::unload();
    AddAnimal(QStringLiteral("Bella"), {{"sex", "female"}, {"dob", "2026-12-10"}, {"deceased", 0}, {"sold", 0}, {"owner", -1}});
    app().dbMain->exec(QStringLiteral("INSERT INTO reminders (reminder, duedate, done) VALUES "
                                      "('Worm and weigh', '2026-12-16', 'n')"));
    const QString path = app().appDataFolder + file;
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    if (viewer == Certificate)
        SeedLayoutPictures();
    PipeInTheWay pipe(path);
    QVERIFY(pipe.made());

    frmTree* w = frmTree::instance();
    w->show();
    if (viewer == Information) {
        w->findChild<QAction*>(QStringLiteral("mnuInformation"))->trigger();
        QVERIFY(w->fmeMainInfo->webLocal->toPlainText().isEmpty() ||
                !w->fmeMainInfo->webLocal->toPlainText().contains(QStringLiteral("Program Information")));
    } else if (viewer == Calendar) {
        QVERIFY(w->fmeMainInfo->webLocal->toPlainText().contains(QStringLiteral("Reminder: Worm and weigh")));
        QVERIFY(w->fmeMainInfo->webLocal->toPlainText().contains(QStringLiteral("Birthday: Bella")));
    } else {
        app().currentUser = std::make_shared<User>();
        app().currentAnimal = std::make_shared<Animal>();
        QVERIFY(app().currentAnimal->SetCurrentAnimal(QStringLiteral("Bella")));
        mainCommandHooks().showPrintDesigner();
        frmPrint* print = frmPrint::loaded();
        QVERIFY(print);
        QSignalSpy drawn(print, &frmPrint::previewDrawn);
        QVERIFY(drawn.wait(5000));
        UnloadForm(print);
    }
    QVERIFY2(!pipe.waitedOn(), "a viewer waited on the pipe");
    const QString skipped = QStringLiteral("File skipped|Brevalon skipped a file it keeps for itself, because it is "
                                           "not a regular file:\r\n") + path;
    QCOMPARE(env.prompt().messages().filter(QStringLiteral("File skipped|")).size(), 1);
    QVERIFY2(env.prompt().messages().first().startsWith(skipped), qPrintable(env.prompt().messages().join('\n')));
    frmTree::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QTEST_MAIN(tst_OwnViewerFiles)
#include "tst_ownviewerfiles.moc"
