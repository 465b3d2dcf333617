/*
 * Shows an animal's card in a frameless window: its photo, its title name in bold and its awards,
 * one per line. SetPopupAnimal loads the record into one static Animal, and load then reads that
 * record, so it must be called after it. load sizes the picture and labels, has LayoutPopupCard
 * place them in twips, and converts the result to pixels. Moving the pointer onto the photo closes
 * the card.
 */
#include "pedigree/ui/frmPopup.h"

#include "core/Animal.h"
#include "core/Platform.h"
#include "core/TextUtils.h"
#include "core/ui/PlatformUi.h"

#include <QEvent>
#include <QFontDatabase>

namespace {

// One record shared by every card. load shows whichever animal was set last.
Animal& popupAnimal()
{
    static Animal record;
    return record;
}

// The label's preferred height in twips, the unit LayoutPopupCard works in.
int heightTwips(QLabel* label)
{
    return PixelsToTwips(label->sizeHint().height(), TwipsPerPixelY());
}

} // namespace

frmPopup::frmPopup() : Form(nullptr)
{
    setObjectName(QStringLiteral("frmPopup"));
    // A tool window that takes no focus, so showing the card under the pointer leaves keyboard
    // focus where it was.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x24, 0x55, 0x73));
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);

    popBorder = new QFrame(this);
    popBorder->setObjectName(QStringLiteral("popBorder"));
    popBorder->setStyleSheet(QStringLiteral("QFrame#popBorder { border: 7px solid %1; background: transparent; }")
                                 .arg(palette().color(QPalette::Active, QPalette::Highlight).name()));
    // Without this the border, which covers the whole card, would take the mouse moves meant for
    // the photo.
    popBorder->setAttribute(Qt::WA_TransparentForMouseEvents);

    imgPopup = new QLabel(this);
    imgPopup->setObjectName(QStringLiteral("imgPopup"));
    imgPopup->setScaledContents(true);
    // Tracking is on so moves reach the event filter without a button held.
    imgPopup->setMouseTracking(true);
    imgPopup->installEventFilter(this);

    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setFamily(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    lblNotes = new QLabel(this);
    lblNotes->setObjectName(QStringLiteral("lblNotes"));
    lblNotes->setTextFormat(Qt::PlainText);
    lblNotes->setFont(font);
    font.setBold(true);
    lblNotesBold = new QLabel(this);
    lblNotesBold->setObjectName(QStringLiteral("lblNotesBold"));
    lblNotesBold->setTextFormat(Qt::PlainText);
    lblNotesBold->setFont(font);
    for (QLabel* l : {lblNotes, lblNotesBold}) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        l->setPalette(p);
    }
    // Raised last so the border sits above the photo and labels created after it.
    popBorder->raise();
}

void frmPopup::SetPopupAnimal(const QString& name)
{
    Animal& record = popupAnimal();
    // Cleared first so no field of the previous animal carries over.
    record.clearFields();
    record.LoadFirstByName(name);
}

void frmPopup::load()
{
    const Animal& record = popupAnimal();
    imgPopup->setGeometry(TwipsToPixelRect(45, 45, kPopupPictureWidth, 0));
    int maximum = kPopupPictureWidth;
    // Stays an empty size when the picture does not fit, and LayoutPopupCard gets it that way.
    QSize picture;
    if (FitPictureToImage(imgPopup, record.picture, maximum, true)) {
        int fit = kPopupPictureWidth;
        picture = FitPictureSize(PictureSize(record.picture), fit);
    }

    lblNotesBold->setText(WordWrap(record.TitleName, 26));
    // One detail a line, as the Individual page shows them.
    lblNotes->setText(LabelLineBreaks(record.Get_Awards(false)));
    m_layout = LayoutPopupCard(picture, heightTwips(lblNotesBold), heightTwips(lblNotes));

    // Each label goes 120 twips from the left, at the size its text needs.
    const auto place = [](QLabel* label, int top) {
        const QSize size = label->sizeHint();
        label->setGeometry(TwipsToPixels(120, TwipsPerPixelX()), TwipsToPixels(top, TwipsPerPixelY()), size.width(),
                           size.height());
    };
    place(lblNotesBold, m_layout.nameTop);
    place(lblNotes, m_layout.notesTop);
    resize(TwipsToPixels(m_layout.width, TwipsPerPixelX()), TwipsToPixels(m_layout.height, TwipsPerPixelY()));
    // Set after the resize so the border follows the card's final size.
    popBorder->setGeometry(rect());
}

bool frmPopup::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == imgPopup && event->type() == QEvent::MouseMove)
        imgPopup_MouseMove();
    return Form::eventFilter(watched, event);
}

void frmPopup::imgPopup_MouseMove()
{
    // Deferred: the event that reports the move is still running on the picture.
    QMetaObject::invokeMethod(this, [this] { UnloadForm(this); }, Qt::QueuedConnection);
}
