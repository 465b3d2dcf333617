// Camera photos in every place that shows a picture on screen: read at the size shown, and a file
// that cannot be shown said once, by name, instead of a blank box.
#include "app/UiHooks.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/Platform.h"
#include "core/User.h"
#include "core/ui/MainCommandHooks.h"
#include "core/ui/frmNewUser.h"
#include "mainwindow/TabPages.h"
#include "mainwindow/ui/frmSplash.h"
#include "mainwindow/ui/frmTree.h"
#include "pedigree/PedigreeChart.h"
#include "pedigree/ui/FamilyTreePage.h"
#include "pedigree/ui/PedigreeView.h"
#include "pedigree/ui/frmPopup.h"
#include "printing/ui/PrinterChooser.h"
#include "printing/ui/frmCertificate.h"
#include "printing/ui/frmPrint.h"
#include "records/PictureFiles.h"
#include "records/ui/AnimalEditorCommands.h"
#include "records/ui/IndividualPage.h"
#include "records/ui/frmAdd.h"
#include "records/ui/frmPictures.h"
#include "support/DataFiles.h"
#include "support/FlatJpeg.h"
#include "support/Herd.h"
#include "core/ui/WidgetPrompt.h"
#include "support/ModalDriver.h"
#include "support/ScriptedFileChooser.h"
#include "support/TestEnv.h"

#include <QMessageBox>

#include <QBuffer>
#include <QDir>
#include <QtEndian>
#include <QRegularExpression>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

void unloadWindows()
{
    frmNewUser::unload();
    frmPopup::unload();
    frmPictures::unload();
    frmCertificate::unload();
    if (frmPrint::isLoaded())
        UnloadForm(frmPrint::loaded());
    frmAdd::unload();
    frmTree::unload();
    frmSplash::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Star, out of Rex and Daisy; Rex's main picture is the file the test gives.
struct Herd {
    Herd()
    {
        ForgetCurrentPrinter();
        NewDataFile(QStringLiteral("Photos"));
        CompleteSetup();
        unloadWindows();
        auto user = std::make_shared<User>();
        user->Male = QStringLiteral("Buck");
        user->Female = QStringLiteral("Doe");
        user->Animaltype = QStringLiteral("Rabbit");
        app().currentUser = user;
        AddAnimal(QStringLiteral("Star"), {{"ps", "Rex"}, {"pd", "Daisy"}, {"sex", "female"}, {"owner", -1}});
        AddAnimal(QStringLiteral("Rex"), {{"sex", "male"}, {"owner", -1}});
        AddAnimal(QStringLiteral("Daisy"), {{"sex", "female"}, {"owner", -1}});
        QDir().mkpath(PictureFolder());
        files = &ScriptedFileChooser::install();
    }
    ~Herd()
    {
        unloadWindows();
        setFileChooser(nullptr);
    }
    QString mainPicture(const QByteArray& bytes)
    {
        const QString path = PictureFolder() + QStringLiteral("Rex(0).jpg");
        return writeFile(path, bytes) ? path : QString();
    }
    // The main window on the tab of that key, the animal of that name chosen with the mouse.
    frmTree* choose(const QString& tabKey, const QString& name)
    {
        frmTree* w = frmTree::instance();
        w->searchList->clear();
        w->searchList->addItems({QStringLiteral("Daisy"), QStringLiteral("Rex"), QStringLiteral("Star")});
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w))
            return nullptr;
        w->TabStrip1->setCurrentIndex(TabIndexOfKey(tabKey));
        const auto items = w->searchList->findItems(name, Qt::MatchExactly);
        if (items.isEmpty())
            return nullptr;
        QTest::mouseClick(w->searchList->viewport(), Qt::LeftButton, {},
                          w->searchList->visualItemRect(items.first()).center());
        return app().currentAnimal && app().currentAnimal->name == name ? w : nullptr;
    }
    TestEnv env;
    ScriptedFileChooser* files = nullptr;
};

// Every place that shows a picture on screen, driven as a user reaches it; the label that shows it.
QLabel* reach(Herd& herd, const QString& place, const QString& file)
{
    if (place == QLatin1String("Individual page, large view"))
        return herd.choose(QStringLiteral("Individual"), QStringLiteral("Rex")) ? frmTree::loaded()->fmeIndividual->imgCavy[0]
                                                                                 : nullptr;
    if (place == QLatin1String("Individual page, thumbnail"))
        return herd.choose(QStringLiteral("Individual"), QStringLiteral("Rex")) ? frmTree::loaded()->fmeIndividual->imgCavy[1]
                                                                                 : nullptr;
    if (place == QLatin1String("picture manager from the animal editor")) {
        if (!herd.choose(QStringLiteral("Individual"), QStringLiteral("Rex")))
            return nullptr;
        ShowEditCurrentRecord();
        frmAdd* editor = frmAdd::loaded();
        if (!editor)
            return nullptr;
        QTest::mouseClick(editor->cmdAddPhoto, Qt::LeftButton);
        return frmPictures::isLoaded() ? frmPictures::loaded()->imgPictureThumb : nullptr;
    }
    if (place == QLatin1String("Family Tree chart")) {
        frmTree* w = herd.choose(QStringLiteral("Family Tree"), QStringLiteral("Rex"));
        return w ? w->fmeTree->pedigree1->imgPopup : nullptr;
    }
    if (place == QLatin1String("hover card")) {
        frmTree* w = herd.choose(QStringLiteral("Family Tree"), QStringLiteral("Star"));
        if (!w)
            return nullptr;
        pedigree* v = w->fmeTree->pedigree1;
        QTest::mouseMove(v, QPoint(v->width() / 2, 30));
        QTest::mouseMove(v->chartCanvas, v->boxRect(1).topLeft() + QPoint(3, 3));
        if (!QTest::qWaitFor([] { return frmPopup::isLoaded() && frmPopup::loaded()->isVisible(); }))
            return nullptr;
        return frmPopup::loaded()->lblNotesBold->text().contains(QLatin1String("Rex")) ? frmPopup::loaded()->imgPopup
                                                                                       : nullptr;
    }
    if (place == QLatin1String("Family Tree background")) {
        const QString background = PedigreeBackgroundFile();
        QFile::remove(background);
        if (!QFile::copy(file, background))
            return nullptr;
        frmTree* w = herd.choose(QStringLiteral("Family Tree"), QStringLiteral("Star"));
        return w ? w->fmeTree->pedigree1->imgBackground : nullptr;
    }
    if (place == QLatin1String("splash")) {
        frmSplash* s = frmSplash::instance();
        s->Timer1->stop();
        s->show();
        return QTest::qWaitForWindowExposed(s) ? s->imgRandomPic : nullptr;
    }
    if (place == QLatin1String("print designer, logo")) {
        app().currentAnimal = std::make_shared<Animal>();
        app().currentAnimal->SetCurrentAnimal(QStringLiteral("Star"));
        mainCommandHooks().showPrintDesigner();
        frmPrint* w = frmPrint::loaded();
        if (!w)
            return nullptr;
        w->mnuPictureAndLogo->trigger();
        herd.files->answer(file);
        QTest::mouseClick(w->cmdLogo, Qt::LeftButton);
        return w->imgLogo;
    }
    return nullptr;
}

const QStringList& places()
{
    static const QStringList list{QStringLiteral("Individual page, large view"),
                                  QStringLiteral("Individual page, thumbnail"),
                                  QStringLiteral("picture manager from the animal editor"),
                                  QStringLiteral("Family Tree chart"),
                                  QStringLiteral("hover card"),
                                  QStringLiteral("Family Tree background"),
                                  QStringLiteral("splash"),
                                  QStringLiteral("print designer, logo")};
    return list;
}

// The boxes about pictures, "title|text" (closing the editor may ask about its record).
QStringList pictureBoxes(Herd& herd)
{
    return herd.env.prompt().messages().filter(QRegularExpression(QStringLiteral("^Pictures\\|")));
}

// Files that cannot be shown, made here: "empty", "damaged" (a photo whose picture data never
// came), "WebP", "TIFF", "HEIC" (the headers of kinds the program has no reader for).
QByteArray unshowable(const QString& kind)
{
    if (kind == QLatin1String("empty"))
        return {};
    if (kind == QLatin1String("damaged")) {
        const QByteArray whole = FlatJpeg(800, 600);
        return whole.left(whole.indexOf("\xFF\xDA"));
    }
    if (kind == QLatin1String("WebP"))
        return QByteArray("RIFF\x24\x00\x00\x00WEBPVP8 \x18\x00\x00\x00", 20) + QByteArray(24, '\x11');
    if (kind == QLatin1String("TIFF"))
        return QByteArray("II*\x00\x08\x00\x00\x00", 8) + QByteArray(64, '\0');
    if (kind == QLatin1String("HEIC"))
        return QByteArray("\x00\x00\x00\x18" "ftypheic\x00\x00\x00\x00mif1heic", 24) + QByteArray(64, '\0');
    return {};
}

QString unshowableWhy(const QString& kind)
{
    if (kind == QLatin1String("empty"))
        return QStringLiteral("the file is empty.");
    if (kind == QLatin1String("damaged"))
        return QStringLiteral("the file is damaged.");
    return QStringLiteral("it is a kind of picture Brevalon cannot read.");
}

// The program's real boxes, each recorded with whether the hover card stood when it opened.
class RecordedBoxes : public WidgetPrompt {
public:
    Answer message(const Box& box) override
    {
        texts << box.title + QLatin1Char('|') + box.text;
        cardStood << (frmPopup::isLoaded() && frmPopup::loaded()->isVisible());
        return WidgetPrompt::message(box);
    }
    QStringList texts;
    QList<bool> cardStood;
};

bool isGrey(QRgb c)
{
    return qAbs(qRed(c) - 128) <= 3 && qAbs(qGreen(c) - 128) <= 3 && qAbs(qBlue(c) - 128) <= 3;
}

} // namespace

class tst_ScreenPictures : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        readSystemPrinters = [] { return SystemPrinters{}; };
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void cameraPhotoShowsEverywhere_data();
    void cameraPhotoShowsEverywhere();
    void cameraPhotoInPrintPreviews_data();
    void cameraPhotoInPrintPreviews();
    void unreadablePictureSaidOnce_data();
    void unreadablePictureSaidOnce();
    void hoverCardOutlivesTheBox_data();
    void hoverCardOutlivesTheBox();
    void saidOnceTheWindowStands_data();
    void saidOnceTheWindowStands();
    void severalBadPicturesOneBox();
    void designerChoiceSaysWhy_data();
    void designerChoiceSaysWhy();

private:
    QTemporaryDir m_settings;
};

void tst_ScreenPictures::cameraPhotoShowsEverywhere_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QSize>("photo");
    for (const QString& place : places()) {
        QTest::newRow(qPrintable(place + QStringLiteral(", 40 megapixels"))) << place << QSize(8000, 5000);
        QTest::newRow(qPrintable(place + QStringLiteral(", 100 megapixels"))) << place << QSize(12000, 8400);
    }
}

void tst_ScreenPictures::cameraPhotoShowsEverywhere()
{
    QFETCH(QString, place);
    QFETCH(QSize, photo);
    Herd herd;
    const QString file = herd.mainPicture(FlatJpeg(photo.width(), photo.height()));
    QVERIFY(!file.isEmpty());
    QLabel* box = reach(herd, place, file);
    QVERIFY2(box, qPrintable(place));
    QTRY_VERIFY(!box->pixmap().isNull());
    QVERIFY(box->isVisible());
    const QImage shown = box->pixmap().toImage();
    // Read at the size it is shown, not whole.
    const QSize boxPixels = box->size() * box->devicePixelRatioF();
    QVERIFY2(shown.width() <= boxPixels.width() + 1 && shown.height() <= boxPixels.height() + 1,
             qPrintable(QStringLiteral("%1x%2 in a box of %3x%4")
                            .arg(shown.width())
                            .arg(shown.height())
                            .arg(boxPixels.width())
                            .arg(boxPixels.height())));
    QVERIFY(isGrey(shown.pixel(shown.width() / 2, shown.height() / 2)));
    QVERIFY2(herd.env.prompt().shown.isEmpty(), qPrintable(herd.env.prompt().messages().join(QLatin1Char('\n'))));
}

void tst_ScreenPictures::cameraPhotoInPrintPreviews_data()
{
    QTest::addColumn<bool>("pageWindow");
    QTest::addColumn<QSize>("photo");
    QTest::newRow("print designer preview, 40 megapixels") << false << QSize(8000, 5000);
    QTest::newRow("print designer preview, 100 megapixels") << false << QSize(12000, 8400);
    QTest::newRow("certificate page window, 40 megapixels") << true << QSize(8000, 5000);
    QTest::newRow("certificate page window, 100 megapixels") << true << QSize(12000, 8400);
}

// The certificate's previews draw the animal's picture as the printout does, at the preview's size.
void tst_ScreenPictures::cameraPhotoInPrintPreviews()
{
    QFETCH(bool, pageWindow);
    QFETCH(QSize, photo);
    Herd herd;
    QVERIFY(!herd.mainPicture(FlatJpeg(photo.width(), photo.height())).isEmpty());
    QVERIFY(herd.choose(QStringLiteral("Individual"), QStringLiteral("Rex")));
    mainCommandHooks().showPrintDesigner();
    frmPrint* w = frmPrint::loaded();
    QVERIFY(w);
    QSignalSpy drawn(w, &frmPrint::previewDrawn);
    QVERIFY(drawn.wait(5000));
    QImage page = w->PreviewPicture->pixmap().toImage();
    if (pageWindow) {
        w->mnuPosition->trigger();
        QVERIFY(frmCertificate::isLoaded());
        page = frmCertificate::loaded()->pageImage();
    }
    int grey = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            grey += page.pixel(x, y) == qRgb(128, 128, 128) ? 1 : 0;
    QVERIFY2(grey > 1000, qPrintable(QString::number(grey)));
    QCOMPARE(pictureBoxes(herd), QStringList());
}

void tst_ScreenPictures::unreadablePictureSaidOnce_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("why");
    QTest::newRow("not a picture") << QByteArray("Rex at the show, 2026\n") << "the file is not a picture.";
    for (const char* kind : {"empty", "damaged", "WebP", "TIFF", "HEIC"})
        QTest::newRow(kind) << unshowable(QLatin1String(kind)) << unshowableWhy(QLatin1String(kind));
    // 65,000 pixels square: even an eighth of each side is beyond what may be held.
    QTest::newRow("too large even scaled") << FlatJpeg(65000, 65000, 4096) << "the picture is too large to show.";
    // 20,000 square: an eighth would show, but no picture that large is taken when added either.
    QTest::newRow("larger than a picture taken") << FlatJpeg(20000, 20000, 4096) << "the picture is too large to show.";
}

void tst_ScreenPictures::unreadablePictureSaidOnce()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, why);
    Herd herd;
    const QString file = herd.mainPicture(bytes);
    QVERIFY(!file.isEmpty());
    const QString said = QStringLiteral("Pictures|The picture ") + QDir::toNativeSeparators(file) +
                         QStringLiteral(" cannot be shown: ") + why;

    // The Individual page shows it twice (thumbnail and large view) and fills itself twice: one box.
    frmTree* w = herd.choose(QStringLiteral("Individual"), QStringLiteral("Rex"));
    QVERIFY(w);
    QTRY_COMPARE(pictureBoxes(herd), QStringList{said});
    IndividualPage* page = w->fmeIndividual;
    QVERIFY(page->imgCavy[1]->isVisible());
    QVERIFY(page->imgCavy[1]->text().contains(QStringLiteral("Rex(0).jpg")));
    QVERIFY(page->imgCavy[0]->isHidden());

    // The picture manager names the file in its box instead of a blank one, and says nothing again.
    ShowEditCurrentRecord();
    QVERIFY(frmAdd::loaded());
    QTest::mouseClick(frmAdd::loaded()->cmdAddPhoto, Qt::LeftButton);
    QVERIFY(frmPictures::isLoaded());
    QLabel* preview = frmPictures::loaded()->imgPictureThumb;
    QVERIFY(preview->isVisible());
    QCOMPARE(preview->text(), QStringLiteral("Rex(0).jpg\ncannot be shown"));
    QVERIFY(preview->width() > 20 && preview->height() > 20);
    frmPictures::unload();
    frmAdd::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Nor does the Family Tree, nor its hover card.
    w = herd.choose(QStringLiteral("Family Tree"), QStringLiteral("Star"));
    QVERIFY(w);
    pedigree* v = w->fmeTree->pedigree1;
    QTest::mouseMove(v, QPoint(v->width() / 2, 30));
    QTest::mouseMove(v->chartCanvas, v->boxRect(1).topLeft() + QPoint(3, 3));
    QTRY_VERIFY(frmPopup::isLoaded() && frmPopup::loaded()->isVisible());
    QTest::mouseMove(v, QPoint(v->width() / 2, 30)); // the card closes over the background
    QTRY_VERIFY(!frmPopup::isLoaded());
    w = herd.choose(QStringLiteral("Family Tree"), QStringLiteral("Rex"));
    QVERIFY(w);
    QCOMPARE(pictureBoxes(herd), QStringList{said});

    // The file written again is another file: said again, once.
    frmPopup::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(herd.mainPicture(bytes.isEmpty() ? bytes : bytes + QByteArray(" ")) == file);
    w = herd.choose(QStringLiteral("Individual"), QStringLiteral("Daisy"));
    QVERIFY(w);
    w = herd.choose(QStringLiteral("Individual"), QStringLiteral("Rex"));
    QVERIFY(w);
    QTRY_COMPARE(pictureBoxes(herd), (QStringList{said, said}));
}

void tst_ScreenPictures::hoverCardOutlivesTheBox_data()
{
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"empty", "damaged", "WebP"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

// An ancestor's picture that cannot be shown, under the pointer on the Family Tree: the real box
// opens once the card stands, takes the focus (which closes the card), and Enter closes it.
void tst_ScreenPictures::hoverCardOutlivesTheBox()
{
    QFETCH(QString, kind);
    Herd herd;
    const QString file = herd.mainPicture(unshowable(kind));
    QVERIFY(!file.isEmpty());
    auto boxes = std::make_unique<RecordedBoxes>();
    RecordedBoxes* real = boxes.get();
    app().setPrompt(std::move(boxes));
    frmTree* w = herd.choose(QStringLiteral("Family Tree"), QStringLiteral("Star"));
    QVERIFY(w);
    bool pressed = false;
    WhenModalShows([&pressed](QWidget* box) {
        pressed = qobject_cast<QMessageBox*>(box) != nullptr;
        QTest::keyClick(box, Qt::Key_Enter);
    });
    pedigree* v = w->fmeTree->pedigree1;
    QTest::mouseMove(v, QPoint(v->width() / 2, 30));
    QTest::mouseMove(v->chartCanvas, v->boxRect(1).topLeft() + QPoint(3, 3));
    QTRY_VERIFY(pressed);
    QCOMPARE(real->texts, QStringList{QStringLiteral("Pictures|The picture ") + QDir::toNativeSeparators(file) +
                                      QStringLiteral(" cannot be shown: ") + unshowableWhy(kind)});
    QCOMPARE(real->cardStood, QList<bool>{true});
    QTRY_VERIFY(!QApplication::activeModalWidget());

    // The page goes on: the card opens again, without a second box.
    QTest::mouseMove(v, QPoint(v->width() / 2, 30));
    QTRY_VERIFY(!frmPopup::isLoaded() || !frmPopup::loaded()->isVisible());
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTest::mouseMove(v->chartCanvas, v->boxRect(1).topLeft() + QPoint(4, 4));
    QTRY_VERIFY(frmPopup::isLoaded() && frmPopup::loaded()->isVisible());
    QVERIFY(frmPopup::loaded()->lblNotesBold->text().contains(QLatin1String("Rex")));
    QTest::qWait(50);
    QCOMPARE(real->texts.size(), 1);
}

void tst_ScreenPictures::saidOnceTheWindowStands_data()
{
    QTest::addColumn<QString>("place");
    // Every window that reads a picture while it is built or filled (callers of ShowPictureAt and
    // FitPictureToImage): the Individual page's thumbnails and large view, the picture manager, the
    // Family Tree's photo and background, the hover card, and the print designer's logo.
    for (const char* place : {"Individual page", "picture manager", "Family Tree chart", "Family Tree background",
                              "hover card", "print designer logo"})
        QTest::newRow(place) << QString::fromLatin1(place);
}

// No box opens while a window is being built or filled: what went wrong is said once it stands.
void tst_ScreenPictures::saidOnceTheWindowStands()
{
    QFETCH(QString, place);
    Herd herd;
    const QString file = herd.mainPicture(unshowable(QStringLiteral("damaged")));
    QVERIFY(!file.isEmpty());
    // Whether the window stood, filled, when a box opened.
    std::function<bool()> stands;
    QList<bool> stood;
    herd.env.prompt().passOver = [&](const Prompt::Box& box) {
        if (box.title == QLatin1String("Pictures"))
            stood << (stands && stands());
        return false;
    };
    const QString caption = PictureFaultCaption(file);
    if (place == QLatin1String("Individual page")) {
        stands = [&] {
            const IndividualPage* page = frmTree::loaded()->fmeIndividual;
            return page->isVisible() && page->imgCavy[1]->text() == caption && !page->lblDetails->text().isEmpty();
        };
        QVERIFY(herd.choose(QStringLiteral("Individual"), QStringLiteral("Rex")));
    } else if (place == QLatin1String("picture manager")) {
        QVERIFY(herd.choose(QStringLiteral("Individual"), QStringLiteral("Daisy")));
        stands = [&] {
            return frmPictures::isLoaded() && frmPictures::loaded()->isVisible() &&
                   frmPictures::loaded()->imgPictureThumb->text() == caption;
        };
        ShowPictureManager(QStringLiteral("Rex"));
    } else if (place == QLatin1String("Family Tree chart")) {
        stands = [&] {
            const pedigree* v = frmTree::loaded()->fmeTree->pedigree1;
            return v->isVisible() && v->lblCavy0->text().contains(QLatin1String("Rex"));
        };
        QVERIFY(herd.choose(QStringLiteral("Family Tree"), QStringLiteral("Rex")));
    } else if (place == QLatin1String("Family Tree background")) {
        QFile::remove(PedigreeBackgroundFile());
        QVERIFY(QFile::copy(file, PedigreeBackgroundFile()));
        stands = [&] {
            const pedigree* v = frmTree::loaded()->fmeTree->pedigree1;
            return v->isVisible() && v->lblCavy0->text().contains(QLatin1String("Daisy"));
        };
        QVERIFY(herd.choose(QStringLiteral("Family Tree"), QStringLiteral("Daisy")));
    } else if (place == QLatin1String("hover card")) {
        frmTree* w = herd.choose(QStringLiteral("Family Tree"), QStringLiteral("Star"));
        QVERIFY(w);
        stands = [] { return frmPopup::isLoaded() && frmPopup::loaded()->isVisible(); };
        pedigree* v = w->fmeTree->pedigree1;
        QTest::mouseMove(v, QPoint(v->width() / 2, 30));
        QTest::mouseMove(v->chartCanvas, v->boxRect(1).topLeft() + QPoint(3, 3));
    } else if (place == QLatin1String("print designer logo")) {
        // A stored layout whose logo cannot be shown, chosen from the designer's list.
        QVERIFY(QDir().mkpath(app().imagesFolder));
        QVERIFY(QFile::copy(file, app().imagesFolder + QStringLiteral("Bad logo.jpg")));
        const QVariantMap row{{"Orientation", 0}, {"Margin", 10}, {"FontSize", 11}, {"FontName", "DejaVu Serif"},
                              {"FontColour", "0"}, {"FontBold", 0}, {"FontItalic", 0}, {"SubjectFontSize", 14},
                              {"SubjectFontName", "DejaVu Sans"}, {"SubjectFontColour", "0"}, {"SubjectFontBold", 0},
                              {"SubjectFontItalic", 0}, {"TitleFontSize", 20}, {"TitleFontName", "DejaVu Sans"},
                              {"TitleFontColour", "0"}, {"TitleFontBold", 1}, {"TitleFontItalic", 0},
                              {"ShowBorder", 0}, {"WhichGraphic", 1}, {"ShowShadow", 0}, {"PicSize", 150},
                              {"LineColour", "Basic"}, {"Generationchoice", 5},
                              {"FieldChoices", "11111000001111100000111110000011111000001111111"}, {"picLeft", 30},
                              {"picTop", 40}, {"objectPositions", ""}, {"name", "Show ring"}, {"background", ""},
                              {"logo", "Bad logo.jpg"}, {"highlightChampions", 0}, {"championColour", "65280"},
                              {"logoSize", 137}, {"fieldOrder", "321"}};
        QStringList marks(row.size(), QStringLiteral("?"));
        app().dbMain->exec(QStringLiteral("INSERT INTO print (%1) VALUES (%2)")
                               .arg(row.keys().join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                           row.values());
        app().currentAnimal = std::make_shared<Animal>();
        app().currentAnimal->SetCurrentAnimal(QStringLiteral("Star"));
        mainCommandHooks().showPrintDesigner();
        frmPrint* w = frmPrint::loaded();
        QVERIFY(w);
        const auto items = w->lstPresets->findItems(QStringLiteral("Show ring"), Qt::MatchExactly);
        QVERIFY(!items.isEmpty());
        // The logo's size is set after the logo: filled whole.
        stands = [w] { return w->isVisible() && w->cboLogoSize->currentText() == QLatin1String("137"); };
        QTest::mouseClick(w->lstPresets->viewport(), Qt::LeftButton, {},
                          w->lstPresets->visualItemRect(items.first()).center());
    }
    QTRY_COMPARE(stood.size(), 1);
    QCOMPARE(stood, QList<bool>{true});
    QVERIFY(pictureBoxes(herd).first().contains(QLatin1String(" cannot be shown: the file is damaged.")));
}

// An animal with three pictures that cannot be shown: one box, naming them all, after its page is drawn.
void tst_ScreenPictures::severalBadPicturesOneBox()
{
    Herd herd;
    const QString folder = PictureFolder();
    const QStringList files{folder + QStringLiteral("Rex(0).jpg"), folder + QStringLiteral("Rex(2) [side].jpg"),
                            folder + QStringLiteral("Rex(5).jpg")};
    QVERIFY(writeFile(files[0], unshowable(QStringLiteral("damaged"))));
    QVERIFY(writeFile(files[1], unshowable(QStringLiteral("WebP"))));
    QVERIFY(writeFile(files[2], QByteArray()));
    frmTree* w = herd.choose(QStringLiteral("Individual"), QStringLiteral("Rex"));
    QVERIFY(w);
    QTRY_COMPARE(pictureBoxes(herd).size(), 1);
    QCOMPARE(pictureBoxes(herd).first(),
             QStringLiteral("Pictures|These pictures cannot be shown:\r\n") + QDir::toNativeSeparators(files[1]) +
                 QStringLiteral(": it is a kind of picture Brevalon cannot read.\r\n") +
                 QDir::toNativeSeparators(files[2]) + QStringLiteral(": the file is empty.\r\n") +
                 QDir::toNativeSeparators(files[0]) + QStringLiteral(": the file is damaged."));
    QTest::qWait(50);
    QCOMPARE(pictureBoxes(herd).size(), 1);
}

void tst_ScreenPictures::designerChoiceSaysWhy_data()
{
    QTest::addColumn<bool>("logo");
    QTest::addColumn<QString>("kind");
    for (const bool logo : {true, false}) {
        const QString place = logo ? QStringLiteral("logo, ") : QStringLiteral("background, ");
        QTest::newRow(qPrintable(place + QStringLiteral("40 MP BMP"))) << logo << QStringLiteral("BMP");
        QTest::newRow(qPrintable(place + QStringLiteral("WebP"))) << logo << QStringLiteral("WebP");
    }
}

// The designer's logo and background choice says the true reason a picture is not taken: a 40 MP
// BMP (read whole, 160 MB) is too large to show, a WebP file a kind the program cannot read.
void tst_ScreenPictures::designerChoiceSaysWhy()
{
    QFETCH(bool, logo);
    QFETCH(QString, kind);
    Herd herd;
    const QString file = herd.env.home() + (kind == QLatin1String("BMP") ? QStringLiteral("/poster.bmp")
                                                                          : QStringLiteral("/poster.webp"));
    QByteArray bytes;
    if (kind == QLatin1String("BMP")) {
        // A 24-bit BMP's header for 8000 x 5000 pixels: the size is all the reader needs to refuse it.
        QImage small(8, 5, QImage::Format_RGB888);
        small.fill(Qt::blue);
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && small.save(&buffer, "BMP"));
        qToLittleEndian<qint32>(8000, bytes.data() + 18);
        qToLittleEndian<qint32>(5000, bytes.data() + 22);
    } else {
        bytes = unshowable(kind);
    }
    QVERIFY(writeFile(file, bytes));
    app().currentAnimal = std::make_shared<Animal>();
    app().currentAnimal->SetCurrentAnimal(QStringLiteral("Star"));
    mainCommandHooks().showPrintDesigner();
    frmPrint* w = frmPrint::loaded();
    QVERIFY(w);
    (logo ? w->mnuPictureAndLogo : w->mnuBackground)->trigger();
    herd.files->answer(file);
    QTest::mouseClick(logo ? w->cmdLogo : w->cmdChangeBk, Qt::LeftButton);
    const QString why = kind == QLatin1String("BMP") ? QStringLiteral("the picture is too large to show.")
                                                     : unshowableWhy(kind);
    QCOMPARE(herd.env.prompt().messages(), QStringList{QStringLiteral("Choose Image|The picture ") +
                                                       QDir::toNativeSeparators(file) +
                                                       QStringLiteral(" cannot be shown: ") + why});
    QVERIFY(!QFile::exists(app().imagesFolder + QFileInfo(file).fileName()));
}

QTEST_MAIN(tst_ScreenPictures)
#include "tst_screenpictures.moc"
