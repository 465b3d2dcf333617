#include "app/UiHooks.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/PictureRenames.h"
#include "core/Database.h"
#include "core/ui/Form.h"
#include "mainwindow/ui/frmOpenFile.h"
#include "mainwindow/ui/frmTree.h"
#include "printing/CertificatePage.h"
#include "printing/ui/PrinterChooser.h"
#include "printing/ui/frmCertificate.h"
#include "printing/ui/frmPrint.h"
#include "records/ui/frmAdd.h"
#include "records/ui/frmPictures.h"
#include "support/DataFiles.h"
#include "support/DesignerClicks.h"
#include "support/ModalDriver.h"
#include "support/Herd.h"
#include "support/RecordLists.h"
#include "support/ScriptedFileChooser.h"
#include "support/StartScreenTiles.h"
#include "support/TestEnv.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QSqlRecord>
#include <QTest>

// A change made on a window opened from another (the designer's position page, its text editor,
// the animal editor's Pictures window) belongs to the opener's work: every way the herd ends, and
// the opener's own close, ask about it whichever window would close first, or it is stored as it
// is made; Cancel keeps every window and the change.

namespace {

enum class Way { Exit, OpenAnother, Close, OpenerCloseBox };
// What the user left on a child window: a text dragged on the position page, a text typed in the
// position page's text editor and not yet saved there, or a picture added on the animal editor's
// Pictures window (stored as it is added).
enum class Child { Drag, TypedText, Picture };

const QString kSaveLayout = QStringLiteral("Save Layout|Do you want to save your changes as a new layout?");
const QString kTypedText = QStringLiteral("Save changes?|Do you want to save changes to this record?");

// The stored layouts of a herd file, as "name|positions".
QStringList storedLayouts(const QString& path)
{
    Database db;
    if (!db.openReadOnly(path))
        return {QStringLiteral("cannot be read")};
    QStringList rows;
    for (const QSqlRecord& r : db.query(QStringLiteral("SELECT name, objectPositions FROM print ORDER BY id")))
        rows << r.value(0).toString() + QLatin1Char('|') + r.value(1).toString();
    return rows;
}

struct TwoHerds {
    TwoHerds()
    {
        readSystemPrinters = [] { return SystemPrinters{}; };
        ForgetCurrentPrinter();
        cavies = NewDataFile(QStringLiteral("Cavies"));
        CompleteSetup();
        CloseDatabase();
        rabbits = NewDataFile(QStringLiteral("Rabbits"));
        UseRabbitSettings();
        CompleteSetup();
        AddStockAnimal(QStringLiteral("Bella"), QStringLiteral("female"), {{"ps", "Rex"}});
        AddStockAnimal(QStringLiteral("Rex"), QStringLiteral("male"));
        main = frmTree::instance();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QVERIFY(PickInResultList(main, QStringLiteral("Bella")));
        env.prompt().shown.clear();
    }
    ~TwoHerds()
    {
        UnloadAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CloseDatabase();
    }

    QAction* menu(const char* name) { return main->findChild<QAction*>(QString::fromLatin1(name)); }

    // View > Pedigree Preview, its first preview drawn.
    frmPrint* pedigreePreview()
    {
        QAction* preview = menu("mnuCertificate");
        if (!preview || !preview->isEnabled())
            return nullptr;
        preview->trigger();
        frmPrint* designer = frmPrint::loaded();
        if (!designer)
            return nullptr;
        QSignalSpy drawn(designer, &frmPrint::previewDrawn);
        return drawn.wait(3000) ? designer : nullptr;
    }

    // File > Exit; Database > Open and a click on the Cavies tile, or the Rabbits tile's pop-up
    // menu and its Close; the designer's close box.
    void leave(Way how)
    {
        switch (how) {
        case Way::Exit:
            menu("mnuExit")->trigger();
            break;
        case Way::OpenerCloseBox:
            if (frmPrint::isLoaded())
                frmPrint::loaded()->close();
            else
                frmAdd::loaded()->close();
            break;
        case Way::OpenAnother:
        case Way::Close:
            menu("mnuOpen")->trigger();
            if (how == Way::OpenAnother)
                UseHerdTile(QStringLiteral("Cavies"), false);
            else
                UseHerdTile(QStringLiteral("Rabbits"), true);
            break;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void pictureAddedThenLeave(Way how);

    TestEnv env;
    QString cavies;
    QString rabbits;
    frmTree* main = nullptr;
};

// Bella's box on the position page dragged 60 pixels right and 20 down.
void dragSubject(frmCertificate* page, const CertificatePage& sheet)
{
    const PageItem& box = sheet.box(0);
    const QPoint from(box.Left / 15 + 3, box.Top / 15 + 3);
    const QPoint to = from + QPoint(60, 20);
    QTest::mousePress(page->canvas, Qt::LeftButton, {}, from);
    QTest::mouseMove(page->canvas, to);
    QTest::mouseRelease(page->canvas, Qt::LeftButton, {}, to);
}

const char* wayName(Way how)
{
    switch (how) {
    case Way::Exit: return "File > Exit";
    case Way::OpenAnother: return "another herd opened";
    case Way::Close: return "the herd closed";
    case Way::OpenerCloseBox: return "the opener's close box";
    }
    return "";
}

} // namespace

class tst_ChildWindowWork : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { InstallUiHooks(); }
    void everyCloseAsksAboutTheChildsChange_data();
    void everyCloseAsksAboutTheChildsChange();
    void designerAsksOnlyAfterARealChange_data();
    void designerAsksOnlyAfterARealChange();
};

void tst_ChildWindowWork::everyCloseAsksAboutTheChildsChange_data()
{
    QTest::addColumn<int>("child");
    QTest::addColumn<int>("how");
    QTest::addColumn<int>("answer");
    const QList<std::pair<Prompt::Answer, const char*>> answers{
        {Prompt::Answer::Yes, "Yes"}, {Prompt::Answer::No, "No"}, {Prompt::Answer::Cancel, "Cancel"}};
    for (Way how : {Way::Exit, Way::OpenAnother, Way::Close, Way::OpenerCloseBox}) {
        for (const auto& [answer, name] : answers)
            QTest::addRow("position page, drag, %s, %s", wayName(how), name) << int(Child::Drag) << int(how) << int(answer);
    }
    for (Way how : {Way::Exit, Way::OpenerCloseBox}) {
        for (const auto& [answer, name] : answers)
            QTest::addRow("text editor, typed, %s, %s", wayName(how), name) << int(Child::TypedText) << int(how) << int(answer);
        QTest::addRow("Pictures window, picture added, %s", wayName(how)) << int(Child::Picture) << int(how)
                                                                        << int(Prompt::Answer::No);
    }
}

// Edit Record, Add Photo and a picture added for Bella; the herd ends or the editor is closed
// (No to the editor's own question): nothing asks about the picture, which stays.
void TwoHerds::pictureAddedThenLeave(Way how)
{
    ScriptedFileChooser& files = ScriptedFileChooser::install();
    menu("mnuEdit")->trigger();
    frmAdd* editor = frmAdd::loaded();
    QVERIFY(editor && QTest::qWaitForWindowExposed(editor));
    QTest::mouseClick(editor->cmdAddPhoto, Qt::LeftButton);
    frmPictures* pictures = frmPictures::loaded();
    QVERIFY(pictures && pictures->isVisible());
    QImage photo(40, 30, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    const QString file = env.home() + QStringLiteral("/IMG_1.jpg");
    QVERIFY(photo.save(file, "JPG"));
    files.answer(file);
    env.prompt().answerInput(QStringLiteral("head"));
    QTest::mouseClick(pictures->cmdPicture, Qt::LeftButton);
    const QStringList stored = QDir(PictureFolder()).entryList(QDir::Files);
    QCOMPARE(stored, QStringList{QStringLiteral("Bella(0) [head].jpg")});
    env.prompt().shown.clear();
    env.prompt().answer(Prompt::Answer::No);

    leave(how);

    for (const QString& message : env.prompt().messages())
        QVERIFY2(!message.contains(QStringLiteral("picture"), Qt::CaseInsensitive), qPrintable(message));
    QVERIFY(!frmAdd::isLoaded());
    QCOMPARE(QDir(PictureFolder()).entryList(QDir::Files), stored);
    setFileChooser(nullptr);
}

// A text dragged on the position page (which stays open), or a text typed in its text editor and
// not saved there, then the herd ends or the designer is closed. Yes stores the layout once, with
// the drag; No stores nothing; Cancel keeps the herd, every window and what was done on them.
void tst_ChildWindowWork::everyCloseAsksAboutTheChildsChange()
{
    QFETCH(int, child);
    QFETCH(int, how);
    QFETCH(int, answer);
    TwoHerds herds;
    if (Child(child) == Child::Picture) {
        herds.pictureAddedThenLeave(Way(how));
        return;
    }
    frmPrint* designer = herds.pedigreePreview();
    QVERIFY(designer);
    ClickDesignerToolbar(designer, QStringLiteral("position"));
    frmCertificate* page = frmCertificate::loaded();
    QVERIFY(page && QTest::qWaitForWindowExposed(page));
    CertificatePage& sheet = *designer->certificatePage();
    const QStringList layoutsBefore = storedLayouts(herds.rabbits);
    const QString positionsBefore = sheet.GetControlPositions();

    dragSubject(page, sheet);
    const QPoint dragged(sheet.box(0).Left, sheet.box(0).Top);
    const QString positionsDragged = sheet.GetControlPositions();
    QVERIFY(positionsDragged != positionsBefore);

    QPointer<QWidget> editor;
    if (Child(child) == Child::TypedText) {
        // A right click on the first heading, Edit, and a new text typed into the editor.
        const PageItem& heading = sheet.heading(0);
        QTest::mouseClick(page->canvas, Qt::RightButton, {}, QPoint(heading.Left / 15 + 3, heading.Top / 15 + 3));
        QTRY_VERIFY(page->mnuOptions->isVisible());
        QTest::mouseClick(page->mnuOptions, Qt::LeftButton, {}, page->mnuOptions->actionGeometry(page->mnuEdit).center());
        QTRY_VERIFY(frmAddText::isLoaded() && frmAddText::loaded()->isVisible());
        editor = frmAddText::loaded();
        frmAddText::loaded()->txtAddText->selectAll();
        QTest::keyClicks(frmAddText::loaded()->txtAddText, QStringLiteral("Best in show"));
    }

    ScriptedPrompt& prompt = herds.env.prompt();
    prompt.shown.clear();
    const Prompt::Answer reply = Prompt::Answer(answer);
    prompt.answer(reply);
    if (Child(child) == Child::TypedText)
        prompt.answer(reply); // the layout's question after the text's
    if (reply == Prompt::Answer::Yes)
        prompt.answerInput(QStringLiteral("Arranged"));

    herds.leave(Way(how));

    // The typed text is asked about first (Cancel ends there); the layout holds the drag, whatever
    // the text's answer.
    QStringList asked;
    if (Child(child) == Child::TypedText)
        asked << kTypedText;
    if (Child(child) == Child::Drag || reply != Prompt::Answer::Cancel)
        asked << kSaveLayout;
    QVERIFY2(prompt.messages() == asked, qPrintable(prompt.messages().join(QLatin1Char('\n'))));

    if (reply == Prompt::Answer::Cancel) {
        QVERIFY(app().dbMain);
        QCOMPARE(app().dataFileName, herds.rabbits);
        QVERIFY(frmPrint::loaded() == designer && designer->isVisible());
        QVERIFY(frmCertificate::loaded() == page && page->isVisible());
        QCOMPARE(QPoint(designer->certificatePage()->box(0).Left, designer->certificatePage()->box(0).Top), dragged);
        if (Child(child) == Child::TypedText) {
            QVERIFY(editor && editor->isVisible());
            QCOMPARE(frmAddText::loaded()->txtAddText->toPlainText(), QStringLiteral("Best in show"));
        }
        QCOMPARE(storedLayouts(herds.rabbits), layoutsBefore);
        return;
    }
    QVERIFY(!frmPrint::isLoaded());
    QVERIFY(!frmCertificate::isLoaded());
    QVERIFY(!frmAddText::isLoaded());
    switch (Way(how)) {
    case Way::Exit:
    case Way::Close:
        QVERIFY(!app().dbMain);
        break;
    case Way::OpenAnother:
        QCOMPARE(app().dataFileName, herds.cavies);
        QCOMPARE(storedLayouts(herds.cavies).filter(QStringLiteral("Arranged|")), QStringList{});
        break;
    case Way::OpenerCloseBox:
        QCOMPARE(app().dataFileName, herds.rabbits);
        break;
    }
    QStringList expected = layoutsBefore;
    if (reply == Prompt::Answer::Yes)
        expected << QStringLiteral("Arranged|") + positionsDragged;
    QCOMPARE(storedLayouts(herds.rabbits), expected);
}

void tst_ChildWindowWork::designerAsksOnlyAfterARealChange_data()
{
    QTest::addColumn<QString>("use"); // a toolbar button's key, or "zoom"
    QTest::addColumn<bool>("change");
    QTest::addColumn<int>("how");
    QTest::addColumn<bool>("asks");
    const QStringList looks{"templates", "save",       "save_as", "html",   "print",    "generations", "page",
                            "font",      "picture",    "background", "fields", "position", "zoom"};
    // Through Save and Save As a change is stored, so nothing is left to ask about.
    const QStringList changes{"generations", "page", "font", "picture", "background", "fields", "position",
                              "save", "save_as"};
    for (Way how : {Way::OpenerCloseBox, Way::Exit}) {
        for (const QString& use : looks)
            QTest::addRow("%s, only looked, %s", qPrintable(use), wayName(how)) << use << false << int(how) << false;
        for (const QString& use : changes)
            QTest::addRow("%s, changed, %s", qPrintable(use), wayName(how))
                << use << true << int(how) << !use.startsWith(QLatin1String("save"));
    }
    for (Way how : {Way::OpenAnother, Way::Close}) {
        QTest::addRow("templates, only looked, %s", wayName(how)) << QStringLiteral("templates") << false << int(how) << false;
        QTest::addRow("font, changed, %s", wayName(how)) << QStringLiteral("font") << true << int(how) << true;
    }
}

// A breeder opens View > Pedigree Preview for Bella, chooses "4g pedigree (portrait)" and uses
// one toolbar button: only looking through it (a panel or the layout list shown, an option already
// chosen clicked again, the animal's pictures shown, a name cancelled, the HTML page, a print to
// PDF, a zoom, the position page left by Update) asks nothing when the designer closes or the herd
// ends; a change made through it is asked about once each time. Cancel keeps the designer and the
// herd; Yes stores the layout under a new name, No stores nothing.
void tst_ChildWindowWork::designerAsksOnlyAfterARealChange()
{
    QFETCH(QString, use);
    QFETCH(bool, change);
    QFETCH(int, how);
    QFETCH(bool, asks);
    TwoHerds herds;
    frmPrint* designer = herds.pedigreePreview();
    QVERIFY(designer);
    QListWidget* list = designer->lstPresets;
    const QList<QListWidgetItem*> portrait = list->findItems(QStringLiteral("4g pedigree (portrait)"), Qt::MatchExactly);
    QCOMPARE(portrait.size(), 1);
    list->scrollToItem(portrait.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(portrait.first()).center());
    QVERIFY(designer->optportrait[0]->isChecked());
    const QStringList layoutsBefore = storedLayouts(herds.rabbits);
    ScriptedPrompt& prompt = herds.env.prompt();
    prompt.shown.clear();
    ScriptedFileChooser& files = ScriptedFileChooser::install();

    const bool saving = use.startsWith(QLatin1String("save"));
    if (saving && change) {
        designer->mnuFontOptions->trigger();
        ClickBox(designer->chkBodyBold);
        prompt.answerInput(QStringLiteral("Bold body"));
    } else if (saving) {
        prompt.cancelInput();
    } else if (use == QLatin1String("html")) {
        prompt.answer(Prompt::Answer::Ok);
    } else if (use == QLatin1String("print")) {
        files.answer(herds.env.home() + QStringLiteral("/Bella.pdf"));
        WhenModalShows([](QWidget* chooser) {
            QTest::mouseClick(qobject_cast<frmPrinterList*>(chooser)->cmdPrint, Qt::LeftButton);
        });
    }
    if (use == QLatin1String("zoom")) {
        QSignalSpy drawn(designer, &frmPrint::previewDrawn);
        QTest::mouseClick(designer->imgZoomIn, Qt::LeftButton);
        QVERIFY(drawn.wait(3000));
    } else {
        ClickDesignerToolbar(designer, use);
    }
    if (use == QLatin1String("html"))
        QCOMPARE(herds.env.opener().calls, QStringList{QStringLiteral("file:") + app().dataFolder + QStringLiteral("html/Bella.htm")});
    if (use == QLatin1String("print"))
        QVERIFY(QFile::exists(herds.env.home() + QStringLiteral("/Bella.pdf")));
    if (use == QLatin1String("position")) {
        frmCertificate* page = frmCertificate::loaded();
        QVERIFY(page && QTest::qWaitForWindowExposed(page));
        if (change)
            dragSubject(page, *designer->certificatePage());
        QTest::mouseClick(page->cmdUpdate, Qt::LeftButton);
    } else if (!change && (use == QLatin1String("generations") || use == QLatin1String("page"))) {
        // The option already chosen, clicked again.
        ClickBox(use == QLatin1String("page") ? designer->optportrait[0] : designer->optGenerations[Generations::Four]);
    } else if (!change && use == QLatin1String("picture")) {
        // Change shows the animal's pictures, which the layout does not hold; closed unchanged.
        ClickBox(designer->cmdAddPhoto);
        QVERIFY(frmPictures::loaded() && frmPictures::loaded()->isVisible());
        frmPictures::loaded()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!frmPictures::isLoaded());
    } else if (change && !saving) {
        // The panel the button showed, and one of its values changed.
        const QHash<QString, QAbstractButton*> box{
            {QStringLiteral("generations"), designer->optGenerations[Generations::Five]},
            {QStringLiteral("page"), designer->optportrait[1]},
            {QStringLiteral("font"), designer->chkBodyBold},
            {QStringLiteral("picture"), designer->chkShadow},
            {QStringLiteral("background"), designer->chkAddBorder},
            {QStringLiteral("fields"), designer->chkPrint[1]}};
        ClickBox(box.value(use));
    }
    QCOMPARE(prompt.pendingReplies(), 0);
    setFileChooser(nullptr);
    // The names of the herd's stored layouts.
    const auto names = [&herds] {
        QStringList rows = storedLayouts(herds.rabbits);
        for (QString& row : rows)
            row = row.section(QLatin1Char('|'), 0, 0);
        return rows;
    };
    QStringList namesBefore = names();
    if (saving && change) {
        QCOMPARE(namesBefore.size(), layoutsBefore.size() + 1);
        QCOMPARE(namesBefore.last(), QStringLiteral("Bold body"));
    } else {
        QCOMPARE(storedLayouts(herds.rabbits), layoutsBefore);
    }
    prompt.shown.clear();

    const QStringList question = asks ? QStringList{kSaveLayout} : QStringList{};
    if (asks && (Way(how) == Way::Exit || Way(how) == Way::OpenerCloseBox)) {
        // Cancel first: the designer, its change and the herd stay; the next try asks again.
        prompt.answer(Prompt::Answer::Cancel);
        herds.leave(Way(how));
        QCOMPARE(prompt.messages(), question);
        QVERIFY(frmPrint::loaded() == designer && designer->isVisible());
        QCOMPARE(app().dataFileName, herds.rabbits);
        QVERIFY(app().dbMain);
        QCOMPARE(storedLayouts(herds.rabbits), layoutsBefore);
        prompt.shown.clear();
    }
    // Yes stores the layout under a new name, No stores nothing.
    const bool yes = asks && Way(how) == Way::Exit;
    if (asks) {
        prompt.answer(yes ? Prompt::Answer::Yes : Prompt::Answer::No);
        if (yes)
            prompt.answerInput(QStringLiteral("Kept"));
    }
    herds.leave(Way(how));
    QVERIFY2(prompt.messages() == question, qPrintable(prompt.messages().join(QLatin1Char('\n'))));
    QCOMPARE(prompt.pendingReplies(), 0);
    QVERIFY(!frmPrint::isLoaded());
    QVERIFY(!frmCertificate::isLoaded());
    QCOMPARE(bool(app().dbMain), Way(how) == Way::OpenerCloseBox || Way(how) == Way::OpenAnother);
    if (yes)
        namesBefore << QStringLiteral("Kept");
    QCOMPARE(names(), namesBefore);
}

QTEST_MAIN(tst_ChildWindowWork)
#include "tst_childwindowwork.moc"
