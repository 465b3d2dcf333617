/*
 * Tests frmPopup, the card that shows an animal's details. The tests cover its layout by picture
 * shape, wrapping of a long titled name, one detail per line, a $-stored name that leaves the
 * current animal untouched, the message for a missing record, and closing when the mouse moves
 * over the picture. Herd sets up a data file, a user with sex words and the Ch prefix, a
 * search-list text hook that returns "Star", and a "my pics" folder. picture() writes a solid
 * image there for an animal, and card() unloads any card and flushes deferred deletes before
 * setting the animal, so each call returns a card built for that name. Layout values in twips are
 * checked against pixel sizes through TwipsToPixels and PixelsToTwips.
 */
#include "core/Animal.h"
#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/TextUtils.h"
#include "core/Platform.h"
#include "core/User.h"
#include "pedigree/ui/frmPopup.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QTest>
#include <memory>

namespace {

struct Herd {
    Herd()
    {
        NewDataFile(QStringLiteral("Cards"));
        auto user = std::make_shared<User>();
        user->Male = QStringLiteral("Buck");
        user->Female = QStringLiteral("Doe");
        user->Prefix = QStringLiteral("Ch");
        app().currentUser = user;
        appEvents().searchListText = [] { return QStringLiteral("Star"); };
        QDir().mkpath(app().dataFolder + QStringLiteral("my pics"));
    }
    ~Herd()
    {
        frmPopup::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The hook is cleared, so later tests do not see this herd's search text.
        appEvents().searchListText = nullptr;
    }
    void picture(const QString& animal, int width, int height)
    {
        QImage img(width, height, QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        // The file name is the animal's name followed by "(0).jpg", in the folder made by the
        // constructor.
        QVERIFY(img.save(app().dataFolder + QStringLiteral("my pics/") + animal + QStringLiteral("(0).jpg")));
    }
    // The card loaded afresh for the animal of that stored name.
    frmPopup* card(const QString& name)
    {
        frmPopup::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The name is set before instance() creates the new card, so the card loads that record.
        frmPopup::SetPopupAnimal(name);
        return frmPopup::instance();
    }
    TestEnv env;
};

} // namespace

class tst_frmPopup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void layoutByPicture();
    void longTitleWrapsAndMovesDetails();
    void oneDetailPerLine();
    void ownRecordAndMissingName();
    void movingOverPictureCloses();
};

void tst_frmPopup::layoutByPicture()
{
    Herd herd;
    AddAnimal(QStringLiteral("Plain"), {{"sex", "male"}});
    AddAnimal(QStringLiteral("Wide"), {{"sex", "male"}});
    AddAnimal(QStringLiteral("Tall"), {{"sex", "female"}});
    herd.picture(QStringLiteral("Wide"), 800, 400);
    herd.picture(QStringLiteral("Tall"), 400, 800);

    frmPopup* c = herd.card(QStringLiteral("Plain"));
    // With no picture, Plain gets the default 3045 width and a name starting at 100.
    QCOMPARE(c->cardLayout().width, 3045);
    QCOMPARE(c->cardLayout().nameTop, 100);
    QCOMPARE(c->lblNotesBold->text(), WordWrap(QStringLiteral("Plain"), 26));
    // The height is notesTop plus the notes label's height in twips plus a 100 margin.
    QCOMPARE(c->cardLayout().height, c->cardLayout().notesTop + PixelsToTwips(c->lblNotes->height(), TwipsPerPixelY()) + 100);

    c = herd.card(QStringLiteral("Wide"));
    QCOMPARE(c->cardLayout().width, 3045);
    // An 800 × 400 picture fitted to 3045 wide is 1522.5 tall, so either rounding is accepted.
    QVERIFY(qAbs(c->cardLayout().pictureHeight - 1523) <= 1);
    QCOMPARE(c->cardLayout().nameTop, c->cardLayout().pictureHeight + 100);
    // The picture is visible whenever the card itself is visible.
    QVERIFY(c->imgPopup->isVisible() || !c->isVisible());

    c = herd.card(QStringLiteral("Tall"));
    QCOMPARE(c->cardLayout().pictureHeight, 3045);
    QVERIFY(qAbs(c->cardLayout().width - 1523) <= 1);
    QCOMPARE(c->width(), TwipsToPixels(c->cardLayout().width, TwipsPerPixelX()));
    // The border shape covers the whole card.
    QCOMPARE(c->popBorder->geometry(), c->rect());
}

void tst_frmPopup::longTitleWrapsAndMovesDetails()
{
    Herd herd;
    AddAnimal(QStringLiteral("Short"), {{"sex", "male"}});
    AddAnimal(QStringLiteral("Bartholomew Fitzwilliam"), {{"sex", "male"}, {"prefix", "Ch"}, {"suffix", "Jr"}});
    const int shortNotes = herd.card(QStringLiteral("Short"))->cardLayout().notesTop;
    frmPopup* c = herd.card(QStringLiteral("Bartholomew Fitzwilliam"));
    // WordWrap at 26 characters adds two CRLF breaks to the long titled name, pushing the notes
    // below those of a short name.
    QCOMPARE(c->lblNotesBold->text().count(QStringLiteral("\r\n")), 2); // 30 characters: two lines
    QVERIFY(c->cardLayout().notesTop > shortNotes);
    // The notes label sits at notesTop converted to pixels.
    QCOMPARE(c->lblNotes->y(), TwipsToPixels(c->cardLayout().notesTop, TwipsPerPixelY()));
}

void tst_frmPopup::oneDetailPerLine()
{
    Herd herd;
    // These words become the labels of the parent lines and the first custom-field line.
    app().currentUser->Father = QStringLiteral("Sire");
    app().currentUser->Mother = QStringLiteral("Dam");
    app().currentUser->CustomName1 = QStringLiteral("Ear");
    AddAnimal(QStringLiteral("Rich"), {{"sex", "male"}, {"dob", "2024-05-17"}, {"breed", "Rex"}, {"colour", "Black"},
                                       {"tag", "R12"}, {"cage", "12"}, {"ps", "Max"}, {"pd", "Daisy"},
                                       {"CustomField1", "E1"}});
    frmPopup* c = herd.card(QStringLiteral("Rich"));
    c->show();
    QVERIFY(QTest::qWaitForWindowExposed(c));
    const QString text = c->lblNotes->text();
    // Lines are separated by LF only; no CR may reach the label.
    QVERIFY2(!text.contains(QLatin1Char('\r')), qPrintable(text));
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Ten lines: sex, DOB, age, breed, colour, tag, cage, sire, dam and the custom field.
    QCOMPARE(lines.size(), 10);
    QCOMPARE(lines[0], QStringLiteral("Sex:   Buck"));
    // The date stored as 2024-05-17 is shown as day/month/year.
    QCOMPARE(lines[1], QStringLiteral("DOB:  17/05/2024"));
    // The age depends on today's date, so only its label is checked.
    QVERIFY2(lines[2].startsWith(QStringLiteral("Age:  ")), qPrintable(lines[2]));
    QCOMPARE(lines.mid(3), (QStringList{"Breed: Rex", "Colour:  Black", "Registration No: R12", "Cage No: 12",
                                        "Sire:  Max", "Dam:  Daisy", "Ear: E1"}));
    // Every line reads whole inside the card, one under the other.
    const QFontMetrics painted(c->lblNotes->font());
    for (const QString& line : lines)
        QVERIFY2(c->lblNotes->x() + painted.horizontalAdvance(line) <= c->width(), qPrintable(line));
    // The label is at least one line spacing tall for every line, so none is cut.
    QVERIFY(c->lblNotes->height() >= lines.size() * painted.lineSpacing());
    QVERIFY(c->lblNotes->geometry().bottom() < c->height());
    QCOMPARE(c->cardLayout().height,
             c->cardLayout().notesTop + PixelsToTwips(c->lblNotes->height(), TwipsPerPixelY()) + 100);
}

void tst_frmPopup::ownRecordAndMissingName()
{
    Herd herd;
    AddAnimal(QStringLiteral("Star"), {{"sex", "female"}, {"colour", "Black"}});
    AddAnimal(QStringLiteral("O$Brien"), {{"sex", "male"}, {"colour", "Red"}});
    // This row differs from the one above only in letter case; the card must show the first row's
    // colour without asking which row to use.
    AddAnimal(QStringLiteral("o$brien"), {{"sex", "male"}}); // a second row of the name: no question
    app().currentAnimal = std::make_shared<Animal>();
    app().currentAnimal->SetCurrentAnimal(QStringLiteral("Star"));
    // A copy taken to prove that opening a card leaves the current animal unchanged.
    const Animal before = *app().currentAnimal;

    frmPopup* c = herd.card(QStringLiteral("O$Brien"));
    QCOMPARE(c->lblNotesBold->text(), WordWrap(QStringLiteral("O'Brien"), 26));
    QVERIFY(c->lblNotes->text().contains(QStringLiteral("Red")));
    QVERIFY(*app().currentAnimal == before);
    QVERIFY(herd.env.prompt().shown.isEmpty());

    c = herd.card(QStringLiteral("Nobody"));
    // A missing record gives an empty name, the not-found message in the notes, and the default
    // width.
    QCOMPARE(c->lblNotesBold->text().trimmed(), QString());
    QVERIFY2(c->lblNotes->text().startsWith(
                 QStringLiteral("The program cannot find the record you are looking for in this database.")),
             qPrintable(c->lblNotes->text()));
    QCOMPARE(c->cardLayout().width, 3045);

    // A record set while the card is open shows at its next opening only.
    frmPopup::SetPopupAnimal(QStringLiteral("Star"));
    QVERIFY(c->lblNotes->text().startsWith(QStringLiteral("The program cannot find")));
}

void tst_frmPopup::movingOverPictureCloses()
{
    Herd herd;
    AddAnimal(QStringLiteral("Wide"), {{"sex", "male"}});
    herd.picture(QStringLiteral("Wide"), 800, 400);
    frmPopup* c = herd.card(QStringLiteral("Wide"));
    c->move(100, 100);
    c->show();
    QVERIFY(QTest::qWaitForWindowExposed(c));
    // Showing the card must not take focus.
    QVERIFY(!c->hasFocus());

    // Moving over the text labels keeps the card open.
    QTest::mouseMove(c->lblNotes, QPoint(5, 5));
    QTest::mouseMove(c->lblNotesBold, QPoint(5, 5));
    QCoreApplication::processEvents();
    QVERIFY(frmPopup::isLoaded());

    QTest::mouseMove(c->imgPopup, QPoint(20, 20));
    // Moving over the picture closes the card; QTRY polls because the close may come through
    // queued events.
    QTRY_VERIFY(!frmPopup::isLoaded());
}

QTEST_MAIN(tst_frmPopup)
#include "tst_frmpopup.moc"
