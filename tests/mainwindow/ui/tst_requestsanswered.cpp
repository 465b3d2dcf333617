#include "app/UiHooks.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Logs.h"
#include "core/MakerSite.h"
#include "core/OwnFile.h"
#include "core/ui/Form.h"
#include "mainwindow/ui/HomePage.h"
#include "mainwindow/ui/frmOpenFile.h"
#include "mainwindow/ui/frmTree.h"
#include "printing/ui/PrinterChooser.h"
#include "support/BrowserLinks.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>
#include <QTextBrowser>
#include <functional>

// Every request to open a page, a folder or a file, on a desktop where nothing can open it (or
// with no address to open): the window answers with one box naming what could not be opened.
namespace {

void setLink(const QString& key, const QString& value)
{
    QSettings settings(ProgramSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Links/") + key, value);
}

void touch(const QString& path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Append));
}

void menu(const char* name)
{
    QAction* action = frmTree::instance()->findChild<QAction*>(QLatin1String(name));
    QVERIFY2(action, name);
    action->trigger();
}

const QString kNoProgramPage = QStringLiteral("Brevalon|No program on this computer could open the web page:\r\n");
const QString kNoProgramFolder =
    QStringLiteral("Brevalon|No program on this computer could open the folder. The files are in:\r\n");
const QString kNoProgramFile = QStringLiteral("Brevalon|No program on this computer could open the file:\r\n");

struct Request {
    const char* name;
    std::function<void()> ask;     // as the user does it
    std::function<QString()> call;  // what the desktop is asked; empty when nothing is
    std::function<QString()> box;
};

QString folderOf(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

const QList<Request>& requests()
{
    static const QList<Request> all = {
        {"Help > FAQs", [] { menu("mnuRecentAnswers"); }, [] { return "url:" + MakerHelpPage(); },
         [] { return kNoProgramPage + MakerHelpPage(); }},
        {"Help > FAQs at an address that leads nowhere",
         [] {
             setLink(QStringLiteral("Help Page"), QStringLiteral("faq"));
             menu("mnuRecentAnswers");
         },
         [] { return QString(); },
         [] { return "Brevalon|Brevalon could not find the file:\r\n" + QCoreApplication::applicationDirPath() + "/faq"; }},
        {"More Backgrounds", [] { menu("mnuBackgrounds"); }, [] { return "url:" + MakerBackgroundsPage(); },
         [] { return kNoProgramPage + MakerBackgroundsPage(); }},
        {"Folders > data", [] { menu("mnuPersonal_folder"); }, [] { return "folder:" + app().dataFolder; },
         [] { return kNoProgramFolder + folderOf(app().dataFolder); }},
        {"Folders > my pics", [] { menu("mnuMyPics"); }, [] { return "folder:" + app().dataFolder + "my pics"; },
         [] { return kNoProgramFolder + folderOf(app().dataFolder + "my pics"); }},
        {"Folders > html", [] { menu("mnu_HTML"); }, [] { return "folder:" + app().dataFolder + "html"; },
         [] { return kNoProgramFolder + folderOf(app().dataFolder + "html"); }},
        {"Folders > icons", [] { menu("mnuIconFolder"); }, [] { return "folder:" + app().imagesFolder; },
         [] { return kNoProgramFolder + folderOf(app().imagesFolder); }},
        {"the save log",
         [] {
             touch(SaveLogPath());
             menu("mnuViewLog");
         },
         [] { return "file:" + SaveLogPath(); }, [] { return kNoProgramFile + folderOf(SaveLogPath()); }},
        {"the error log",
         [] {
             touch(ErrorLogPath());
             menu("mnuOpenError");
         },
         [] { return "file:" + ErrorLogPath(); }, [] { return kNoProgramFile + folderOf(ErrorLogPath()); }},
        {"the information page's news link",
         [] {
             QSettings(ProgramSettingsPath(), QSettings::IniFormat)
                 .setValue(QStringLiteral("Options/News Page"), QStringLiteral("https://news.example/"));
             menu("mnuInformation");
             ClickLink(frmTree::instance()->fmeMainInfo->webLocal, QStringLiteral("Click here"));
         },
         [] { return QStringLiteral("url:https://news.example/"); },
         [] { return kNoProgramPage + "https://news.example/"; }},
        {"the HTML pedigree page, once written",
         [] {
             app().currentAnimal = std::make_shared<Animal>();
             QVERIFY(app().currentAnimal->SetCurrentAnimal(QStringLiteral("Bella")));
             static_cast<ScriptedPrompt&>(app().prompt()).answer(Prompt::Answer::Ok);
             menu("mnuExportHTML");
         },
         [] { return "file:" + app().dataFolder + "html/Bella.htm"; },
         [] { return kNoProgramFile + folderOf(app().dataFolder + "html/Bella.htm"); }},
        {"the start screen's Download link",
         [] {
             frmTree::unload();
             frmOpenFile* start = frmOpenFile::instance();
             start->show();
             QTest::mouseClick(start->lblLink, Qt::LeftButton);
             UnloadForm(start);
         },
         [] { return "url:" + MakerWebAddress(); }, [] { return kNoProgramPage + MakerWebAddress(); }},
        {"the printer chooser's PDF reader link",
         [] {
             setLink(QStringLiteral("PDF Reader"), QStringLiteral("https://reader.example/get"));
             frmPrinterList* chooser = frmPrinterList::instance();
             chooser->show();
             QTest::mouseClick(chooser->lblGetAcrobat, Qt::LeftButton);
             UnloadForm(chooser);
         },
         [] { return QStringLiteral("url:https://reader.example/get"); },
         [] { return kNoProgramPage + "https://reader.example/get"; }},
    };
    return all;
}

} // namespace

class tst_RequestsAnswered : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        readSystemPrinters = [] { return SystemPrinters{}; };
    }
    void nothingCanOpenIt_data();
    void nothingCanOpenIt();
};

void tst_RequestsAnswered::nothingCanOpenIt_data()
{
    QTest::addColumn<int>("request");
    for (int i = 0; i < requests().size(); ++i)
        QTest::newRow(requests()[i].name) << i;
}

void tst_RequestsAnswered::nothingCanOpenIt()
{
    QFETCH(int, request);
    const Request& r = requests()[request];
    TestEnv env;
    NewDataFile();
    AddAnimal(QStringLiteral("Bella"), {{"sex", "female"}});
    app().imagesFolder = app().appDataFolder + QStringLiteral("images/");
    for (const QString& folder : {app().dataFolder + "my pics", app().dataFolder + "html", app().imagesFolder})
        QDir().mkpath(folder);
    frmTree::instance()->show();
    env.opener().opens = false;

    r.ask();
    const QString call = r.call();
    QCOMPARE(env.opener().calls, call.isEmpty() ? QStringList() : QStringList{call});
    QCOMPARE(env.prompt().messages().filter(QStringLiteral("No program")).size() +
                 env.prompt().messages().filter(QStringLiteral("could not")).size(), 1);
    QCOMPARE(env.prompt().messages().last(), r.box());
    frmTree::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QTEST_MAIN(tst_RequestsAnswered)
#include "tst_requestsanswered.moc"
