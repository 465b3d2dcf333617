/*
 * Drives the Individual record page of the main tree window against a Rabbits data file made with
 * NewDataFile, checking the title, details and notes, the nine thumbnails with the large picture
 * view, the picture context menu and the notes editor. Each test builds a Herd. Its constructor
 * clears old windows, signs in a rabbit user, adds two animals, installs a scripted file chooser
 * and makes the picture and camera folders, and its destructor unloads the windows again. Pages
 * are reached through ShowRecordPage. Prompts, file opening and the error log are read back from
 * the TestEnv recorders and files.
 */
#include "app/UiHooks.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/Logs.h"
#include "core/Platform.h"
#include "core/TextUtils.h"
#include "core/User.h"
#include "core/Utilities.h"
#include "mainwindow/TabPages.h"
#include "mainwindow/ui/frmTree.h"
#include "records/PictureFiles.h"
#include "records/ui/IndividualPage.h"
#include "records/ui/frmAddNotes.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/PictureMenu.h"
#include "support/RecordLists.h"
#include "support/ScriptedFileChooser.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Closes the notes editor and the main window, then delivers pending DeferredDelete events so that
// any widget scheduled for deletion is destroyed here, before the next test builds its windows.
void unloadWindows()
{
    frmAddNotes::unload();
    frmTree::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Plain file names in the picture folder sorted by name, with directories left out, so a test can
// compare the exact set of stored pictures after a menu action.
QStringList pics()
{
    return QDir(PictureFolder()).entryList(QDir::Files, QDir::Name);
}

// Converts a twips measure to pixels at the horizontal twips-per-pixel rate, so expected sizes
// follow the screen the test runs on instead of fixed pixel counts.
int px(double twips)
{
    return TwipsToPixels(twips, TwipsPerPixelX());
}

// Rabbits Bella (call name "Bo", notes with an apostrophe) and Bo (call name "X").
struct Herd {
    Herd()
    {
        NewDataFile(QStringLiteral("Rabbits"));
        // Removes any window left by an earlier test, so the page shown later is built fresh for
        // this data file and user.
        unloadWindows();
        auto user = std::make_shared<User>();
        user->Animaltype = QStringLiteral("Rabbit");
        app().currentUser = user;
        // Bella's call name "Bo" gives the title "Bella (Bo)", and her stored notes hold "$s",
        // which the page shows as an apostrophe. Bo's one-character call name "X" is later shown
        // to be left out of his title.
        bella = AddAnimal(QStringLiteral("Bella"), {{"owner", -1}, {"Callname", "Bo"}, {"Notes", "Best in show$s"}});
        bo = AddAnimal(QStringLiteral("Bo"), {{"owner", -1}, {"Callname", "X"}});
        // Keeps the installed chooser so tests can script its next answer; the destructor
        // uninstalls it with setFileChooser(nullptr).
        files = &ScriptedFileChooser::install();
        QDir().mkpath(PictureFolder());
        // A source folder outside the picture folder, so that an added picture is copied into the
        // picture folder and the original remains, as the menu test checks.
        camera = env.home() + QStringLiteral("/camera/");
        QDir().mkpath(camera);
    }
    ~Herd()
    {
        unloadWindows();
        setFileChooser(nullptr);
    }
    // The main window on the Individual page showing result `pick` (none when < 0).
    IndividualPage* page(int pick = 0, const QStringList& names = {QStringLiteral("Bella"), QStringLiteral("Bo")})
    {
        // A negative pick selects no row, and names fills the result list. The result is null when
        // ShowRecordPage gives no window, which the tests check with QVERIFY.
        frmTree* w = ShowRecordPage(QStringLiteral("Individual"), names, pick);
        return w ? w->fmeIndividual : nullptr;
    }
    // The page with an empty result list: no animal.
    IndividualPage* noAnimal()
    {
        IndividualPage* p = page(-1, {});
        // Shows the Individual tab again so the page is refreshed for the empty list with no
        // current animal.
        ShowTreeTab(QStringLiteral("Individual"));
        return p;
    }
    // A JPEG of that size at path.
    static QString photo(const QString& path, int width, int height)
    {
        // The image is a solid colour; only its width and height matter, because they decide
        // whether the page fits it by width or by height.
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        image.save(path, "JPG");
        return path;
    }
    // Tests name files "Name(slot) [label].jpg". Slot 0 is the pedigree picture, slot n is shown
    // in thumbnail n+1, and the bracketed label is shown under the large view.
    QString pic(const QString& fileName, int width, int height)
    {
        return photo(PictureFolder() + fileName, width, height);
    }
    QString storedNotes(qint64 id)
    {
        // Reads the stored, encoded Notes column with "$" for an apostrophe, unlike
        // currentAnimal->Notes, which the tests compare with the text as typed.
        return app().dbMain->scalar(QStringLiteral("SELECT Notes FROM tree WHERE id = ?"), {id}).toString();
    }
    // Members are built before the constructor body runs and destroyed after the destructor body,
    // so the test environment outlives both calls to unloadWindows.
    TestEnv env;
    ScriptedFileChooser* files = nullptr;
    QString camera;
    qint64 bella = 0;
    qint64 bo = 0;
};

// Left click at the centre of the widget's own rectangle, used on labels and buttons alike.
void leftClick(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

} // namespace

class tst_Individual : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before all tests. It installs the UI hooks and points native user-scope QSettings
    // at the temporary directory, so any settings the windows write land there.
    void initTestCase()
    {
        InstallUiHooks();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void titleDetailsAndEmptyPage();
    void largeViewFitsAndOpensWhatItShows();
    void notesWrapAtTheWindowWidth();
    void pictureMenuAddsDeletesAndSwaps();
    void veryWidePictureStaysClickable();
    void notesEditorSavesWithWarning();
    void notesEditorKeepsItsAnimal();

private:
    // Lives as long as the test object, so the settings path stays valid for every test function.
    QTemporaryDir m_settings;
};

void tst_Individual::titleDetailsAndEmptyPage()
{
    Herd herd;
    IndividualPage* p = herd.page();
    QVERIFY(p);
    // The title is the name followed by the call name in brackets.
    QCOMPARE(p->lblBoldTitle->text(), QStringLiteral("Bella (Bo)"));
    const QStringList details = p->lblDetails->text().split(QLatin1Char('\n'));
    // Details run over several lines, and the last one is the COI figure ending in "%"; the full
    // text is printed on failure.
    QVERIFY2(details.size() > 1 && details.last().startsWith(QLatin1String("COI: ")) &&
                 details.last().endsWith(QLatin1Char('%')),
             qPrintable(p->lblDetails->text()));
    // The stored "$s" comes back as an apostrophe, and the notes text ends with a newline.
    QCOMPARE(p->lblNotes->text(), QStringLiteral("Best in show's\n"));

    // No pictures: nine blank boxes of the thumbnail size, no large view, the notes at the top.
    for (int i = 1; i <= 9; ++i) {
        // Index 0 is the large view, so the thumbnails are 1 to 9.
        QVERIFY(p->imgCavy[i]->isVisible());
        QCOMPARE(p->imgCavy[i]->size(), QSize(px(1005), px(1005)));
    }
    // Thumbnail 1 is captioned "Pedigree" and thumbnail 9 is captioned "8": each caption is the
    // picture slot that thumbnail shows.
    QCOMPARE(p->lblpicNum[1]->text(), QStringLiteral("Pedigree"));
    QCOMPARE(p->lblpicNum[9]->text(), QStringLiteral("8"));
    QVERIFY(p->imgCavy[0]->isHidden());
    QVERIFY(p->lblPicLabel->text().isEmpty());
    // With the large view hidden, the notes start near the top of the page.
    QCOMPARE(p->lblNotes->y(), px(300));

    // A one-character call name is left out.
    frmTree::loaded()->searchList->setCurrentRow(1);
    // Selecting row 1 (Bo) updates the page through the list's current-row change. His call name
    // "X" is one character, so the title is the name alone.
    QCOMPARE(p->lblBoldTitle->text(), QStringLiteral("Bo"));

    // No animal: the notes button refuses.
    p = herd.noAnimal();
    QVERIFY(p->lblBoldTitle->text().isEmpty());
    leftClick(p->cmdAddNotes);
    // Each recorded message reads "title|text".
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Error|Please choose a record from the list to add notes to."});
    // The refusal leaves the editor unopened.
    QVERIFY(!frmAddNotes::isLoaded());
}

void tst_Individual::largeViewFitsAndOpensWhatItShows()
{
    Herd herd;
    // Slot 0 is the pedigree picture, labelled "head", and it is twice as wide as it is high; slot
    // 2, "side", is the reverse.
    const QString wide = herd.pic(QStringLiteral("Bella(0) [head].jpg"), 800, 400);
    const QString tall = herd.pic(QStringLiteral("Bella(2) [side].jpg"), 400, 800);
    IndividualPage* p = herd.page();
    QVERIFY(p);
    // imgCavy[0] is the large view, which shows the pedigree picture when the page opens.
    QLabel* view = p->imgCavy[0];
    QVERIFY(view->isVisible());
    QCOMPARE(p->lblPicLabel->text(), QStringLiteral("head"));
    // A wide picture takes the border's width; the label and notes follow below it.
    QVERIFY2(qAbs(view->width() - p->shpPicBorder->width()) <= 1,
             qPrintable(QStringLiteral("%1 %2").arg(view->width()).arg(p->shpPicBorder->width())));
    QVERIFY(view->height() < view->width());
    QVERIFY(p->lblPicLabel->y() > view->geometry().bottom());
    QVERIFY(p->lblNotes->y() > p->lblPicLabel->geometry().bottom());
    // Thumbnails keep their pictures' shapes.
    QVERIFY(!p->imgCavy[1]->pixmap().isNull());
    // The 2:1 picture fills the thumbnail's width, so its height comes out shorter than the box.
    QCOMPARE(p->imgCavy[1]->width(), px(1005));
    QVERIFY(p->imgCavy[1]->height() < px(1005));

    // Thumbnail 3 shows slot 2, a tall picture fitted by the border's height.
    leftClick(p->imgCavy[3]);
    // selectedThumbnail records the thumbnail index (3), not the slot number (2).
    QCOMPARE(p->selectedThumbnail, 3);
    QCOMPARE(p->lblPicLabel->text(), QStringLiteral("side"));
    QVERIFY(qAbs(view->height() - p->shpPicBorder->height()) <= 1);
    // txtPicture holds the full path of the shown picture, which is what a click on the view
    // opens.
    QCOMPARE(p->txtPicture->text(), tall);
    leftClick(view);
    // The opener records each request as "file:" followed by the path.
    QCOMPARE(herd.env.opener().calls, QStringList{"file:" + tall});

    // A blank thumbnail empties the large view: nothing is left to open.
    leftClick(p->imgCavy[5]);
    // Slot 4 has no file, so thumbnail 5 hides the view and clears the shown path.
    QVERIFY(view->isHidden());
    QVERIFY(p->shownPicture().isEmpty());
    // The notes move back up to where they sit with no large view.
    QCOMPARE(p->lblNotes->y(), px(300));

    // A resize refits the pedigree picture into the new border.
    frmTree* w = frmTree::loaded();
    // The view is hidden at this point, and its width is taken as the base the resized view must
    // exceed.
    const int before = view->width();
    w->resize(w->width() + 300, w->height() + 150);
    // QTRY_VERIFY keeps processing events until the resize has been handled and the refitted view
    // is wider.
    QTRY_VERIFY(view->width() > before);
    QVERIFY(qAbs(view->width() - p->shpPicBorder->width()) <= 1);
    QCOMPARE(p->imgCavy[1]->width(), px(1005)); // the thumbnail keeps its fitted shape
    QVERIFY(p->imgCavy[1]->height() < px(1005));
    leftClick(view);
    // After the resize the view shows the pedigree picture again, so a click opens the wide file.
    QCOMPARE(herd.env.opener().calls.last(), "file:" + wide);

    // No program to show it with: said, naming the file.
    herd.env.opener().opens = false;
    // With opens set to false the opener still records the request, and the page then reports the
    // failure with the file's path.
    leftClick(view);
    // Three calls: the two earlier opens plus this refused one.
    QCOMPARE(herd.env.opener().calls.size(), 3);
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Brevalon|No program on this computer could open the file:\r\n" + wide});

    // A file that has gone is logged and said, not opened.
    QFile::remove(wide);
    leftClick(view);
    // Still three calls, so a missing file is never handed to the opener.
    QCOMPARE(herd.env.opener().calls.size(), 3);
    QCOMPARE(herd.env.prompt().messages().last(), "Brevalon|Brevalon could not find the file:\r\n" + wide);
    // The error log gets a line naming the action, checked by its text.
    QFile log(ErrorLogPath());
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(log.readAll()).contains(QLatin1String("Open picture viewer Error 53 - ")));
}

void tst_Individual::notesWrapAtTheWindowWidth()
{
    Herd herd;
    QString notes;
    for (int i = 0; i < 60; ++i)
        notes += QStringLiteral("word%1 ").arg(i);
    // Written straight to the table before the page is built, so the page reads it when it loads.
    app().dbMain->exec(QStringLiteral("UPDATE tree SET Notes = ? WHERE id = ?"), {notes, herd.bella});
    IndividualPage* p = herd.page();
    frmTree* w = frmTree::loaded();
    // Length in characters of the longest wrapped line of the notes label.
    const auto longest = [&] {
        int most = 0;
        for (const QString& line : p->lblNotes->text().split(QLatin1Char('\n')))
            most = qMax(most, int(line.size()));
        return most;
    };
    // The expected line length is the frame width in twips divided by 150. For example, a frame
    // 12000 twips wide gives 80 characters.
    const int width = int(PixelsToTwips(w->frameGeometry().width(), TwipsPerPixelX()) / 150);
    const int lines = int(p->lblNotes->text().count(QLatin1Char('\n')));
    // Lines may run one character over or up to eight short, because breaks fall only between
    // words of up to seven characters.
    QVERIFY2(longest() <= width + 1 && longest() >= width - 8, qPrintable(p->lblNotes->text()));

    // Widens the window by half while keeping its height.
    w->resize(w->width() * 3 / 2, w->height());
    // Showing the tab again wraps the notes at the new width.
    ShowTreeTab(QStringLiteral("Individual"));
    QVERIFY(p->lblNotes->text().count(QLatin1Char('\n')) < lines);
    QVERIFY(p->lblNotes->text().contains(QLatin1String("word0 ")));
}

void tst_Individual::pictureMenuAddsDeletesAndSwaps()
{
    Herd herd;
    // Only slot 0 exists at first, a picture wider than it is high.
    herd.pic(QStringLiteral("Bella(0) [head].jpg"), 200, 100);
    IndividualPage* p = herd.page();
    QVERIFY(p);

    // "Add / Change" on blank thumbnail 4 fills slot 3; the page shows it at once.
    const QString chosen = Herd::photo(herd.camera + QStringLiteral("IMG_7.jpg"), 100, 200);
    // The scripted chooser returns this tall picture, and the label input is answered with "side".
    herd.files->answer(chosen);
    herd.env.prompt().answerInput(QStringLiteral("side"));
    // Thumbnail 4 is slot 3, so the copy is named "Bella(3) [side].jpg".
    PickPictureMenuItem(p, 4, QStringLiteral("Add / Change"));
    QCOMPARE(pics(), (QStringList{"Bella(0) [head].jpg", "Bella(3) [side].jpg"}));
    // The chosen file stays where it was; the page works on a copy.
    QVERIFY(QFile::exists(chosen));
    QVERIFY(!p->imgCavy[4]->pixmap().isNull());
    // The label is also kept on the current animal under the slot's number.
    QCOMPARE(app().currentAnimal->picLabel_3, QStringLiteral("side"));

    // "Delete" on a blank thumbnail changes nothing.
    PickPictureMenuItem(p, 6, QStringLiteral("Delete"));
    // Still two files, so deleting a blank slot removes nothing.
    QCOMPARE(pics().size(), 2);

    // Swap: labels go with their pictures; the page reloads with the new pedigree picture.
    PickPictureMenuItem(p, 4, QStringLiteral("Swap with pedigree picture"));
    // The swap exchanges slot numbers in the file names, and each label stays with its picture.
    QCOMPARE(pics(), (QStringList{"Bella(0) [side].jpg", "Bella(3) [head].jpg"}));
    QCOMPARE(p->lblPicLabel->text(), QStringLiteral("side"));
    // The tall "side" picture now fills thumbnail 1, so that thumbnail is taller than it is wide.
    QVERIFY(p->imgCavy[1]->height() > p->imgCavy[1]->width());

    // "Delete" removes the slot's file without a question.
    const int boxes = int(herd.env.prompt().shown.size());
    PickPictureMenuItem(p, 4, QStringLiteral("Delete"));
    QCOMPARE(pics(), QStringList{"Bella(0) [side].jpg"});
    // No box was added, so the delete asks nothing.
    QCOMPARE(int(herd.env.prompt().shown.size()), boxes);
    QVERIFY(p->imgCavy[4]->pixmap().isNull());
    // The emptied thumbnail keeps its visible blank box.
    QVERIFY(p->imgCavy[4]->isVisible());
}

// A panorama of 30,000 x 800 pixels fitted into a thumbnail would be a line 2 pixels high: the
// thumbnail keeps its box, so that a click shows it and a right click offers its menu.
void tst_Individual::veryWidePictureStaysClickable()
{
    Herd herd;
    // One byte per pixel keeps the 30000 x 800 image at about 24 MB instead of the 96 MB it would
    // take in RGB32.
    QImage panorama(30000, 800, QImage::Format_Grayscale8);
    panorama.fill(Qt::gray);
    // Slot 1, which thumbnail 2 shows.
    QVERIFY(panorama.save(PictureFolder() + QStringLiteral("Bella(1) [field].jpg"), "JPG"));
    IndividualPage* p = herd.page();
    QVERIFY(p);
    QLabel* thumb = p->imgCavy[2];
    // The thumbnail keeps its full box instead of shrinking to the fitted picture's height.
    QCOMPARE(thumb->size(), QSize(px(1005), px(1005)));
    QVERIFY(!thumb->pixmap().isNull());

    leftClick(thumb);
    QCOMPARE(p->lblPicLabel->text(), QStringLiteral("field"));
    QVERIFY(p->imgCavy[0]->isVisible());
    // The context menu still works on it, and the delete empties the folder.
    PickPictureMenuItem(p, 2, QStringLiteral("Delete"));
    QVERIFY(pics().isEmpty());
}

void tst_Individual::notesEditorSavesWithWarning()
{
    Herd herd;
    IndividualPage* p = herd.page();
    // The result list's notes menu item is enabled while an animal is shown.
    QVERIFY(frmTree::loaded()->menuItem(QStringLiteral("mnuListNotes"))->isEnabled());

    struct Case {
        QString typed;
        bool warns;
    };
    // 1000 characters is the most that saves without a warning, and 1001 warns. An apostrophe with
    // "$5", and empty text, save silently.
    const Case cases[] = {
        {QString(1000, QLatin1Char('a')), false},
        {QStringLiteral("Bella's \"$5\" prize"), false},
        {QString(), false},
        {QString(1001, QLatin1Char('b')), true},
    };
    for (const Case& c : cases) {
        // Each pass reopens the editor, which closes on every save.
        leftClick(p->cmdAddNotes);
        frmAddNotes* w = frmAddNotes::loaded();
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("Add Notes / Awards"));
        QCOMPARE(w->lblAddNotesDirections->text(),
                 QStringLiteral("Add or Edit awards and notes relating to Bella below. Click save when done."));
        // After the first pass this is the text saved by the previous case.
        QCOMPARE(w->txtNotes->toPlainText(), app().currentAnimal->Notes); // the stored notes
        w->txtNotes->setPlainText(c.typed);
        // Clears the recorder so that the message count below covers this pass only.
        herd.env.prompt().shown.clear();
        if (c.warns) {
            // Cancel keeps the editor open with its text; the following Save is answered Ok.
            herd.env.prompt().answer(Prompt::Answer::Cancel);
            leftClick(w->cmdSaveNotes);
            QCOMPARE(herd.env.prompt().messages(),
                     QStringList{"Warning|Your notes have a total of 1001 characters.\rIf you have a small monitor you "
                                 "may wish to shorten your notes to less than 1000 characters to fit everything in."});
            QVERIFY(frmAddNotes::isLoaded() && w->txtNotes->toPlainText() == c.typed);
            herd.env.prompt().answer(Prompt::Answer::Ok);
        }
        leftClick(w->cmdSaveNotes);
        // A warned case shows two boxes, one for the Cancel and one for the Ok; the others show
        // none.
        QCOMPARE(int(herd.env.prompt().shown.size()), c.warns ? 2 : 0);
        // Polls, processing events, until the editor is unloaded.
        QTRY_VERIFY(!frmAddNotes::isLoaded());
        QCOMPARE(app().currentAnimal->Notes, c.typed);
        // The label wraps with newlines, so they are removed and both sides trimmed before
        // comparing.
        QCOMPARE(p->lblNotes->text().remove(QLatin1Char('\n')).trimmed(), c.typed.trimmed());
    }
    // The table holds the last case's 1001 characters.
    QCOMPARE(herd.storedNotes(herd.bella), QString(1001, QLatin1Char('b')));

    // The apostrophe is stored as "$", the "$" before a digit stays.
    app().dbMain->exec(QStringLiteral("UPDATE tree SET Notes = ? WHERE id = ?"), {EncodeQuote("Bella's $5"), herd.bella});
    ShowTreeTab(QStringLiteral("Individual"));
    // The apostrophe is stored as "$", while the "$" before the digit stays as typed.
    QCOMPARE(herd.storedNotes(herd.bella), QStringLiteral("Bella$s $5"));
    // The page decodes only the apostrophe and shows "$5" unchanged.
    QCOMPARE(p->lblNotes->text(), QStringLiteral("Bella's $5\n"));

    // Closing without Save keeps nothing.
    leftClick(p->cmdAddNotes);
    frmAddNotes::loaded()->txtNotes->setPlainText(QStringLiteral("changed"));
    // Closing without Save leaves the stored notes as they were.
    frmAddNotes::loaded()->close();
    QVERIFY(!frmAddNotes::isLoaded());
    QCOMPARE(herd.storedNotes(herd.bella), QStringLiteral("Bella$s $5"));
}

void tst_Individual::notesEditorKeepsItsAnimal()
{
    Herd herd;
    IndividualPage* p = herd.page();
    // The editor opens for Bella, the animal current at the time.
    leftClick(p->cmdAddNotes);
    frmAddNotes* w = frmAddNotes::loaded();
    QVERIFY(w);
    frmTree::loaded()->searchList->setCurrentRow(1); // Bo is selected meanwhile
    QCOMPARE(app().currentAnimal->name, QStringLiteral("Bo"));
    w->txtNotes->setPlainText(QStringLiteral("Bella's notes"));
    // Save writes to the animal the editor was opened for, not to the current one.
    leftClick(w->cmdSaveNotes);
    QCOMPARE(herd.storedNotes(herd.bella), QStringLiteral("Bella$s notes"));
    // Bo's notes stay empty.
    QVERIFY(herd.storedNotes(herd.bo).isEmpty());

    // The result list's pop-up opens it with no animal: Save writes nothing.
    herd.noAnimal();
    // Calls the pop-up's handler directly while no animal is selected.
    frmTree::loaded()->mnuListNotes_Click();
    w = frmAddNotes::loaded();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->lblAddNotesDirections->text(),
             QStringLiteral("Add or Edit awards and notes relating to  below. Click save when done."));
    w->txtNotes->setPlainText(QStringLiteral("lost"));
    leftClick(w->cmdSaveNotes);
    QVERIFY(!frmAddNotes::isLoaded());
    // No row anywhere received the text.
    QCOMPARE(app().dbMain->scalar(QStringLiteral("SELECT COUNT(*) FROM tree WHERE Notes = 'lost'")).toInt(), 0);
    // Saving without an animal closes silently, without showing a message.
    QCOMPARE(herd.env.prompt().shown.size(), 0);
}

// Generates a main() that creates the application object and runs every private slot in
// declaration order.
QTEST_MAIN(tst_Individual)
#include "tst_individual.moc"
