#include "printing/PageRenderer.h"

#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Lists.h"
#include "core/Numbers.h"
#include "core/OwnFile.h"
#include "core/Platform.h"
#include "core/ScreenPicture.h"
#include "core/User.h"
#include "printing/CertificateFit.h"
#include "printing/CertificatePage.h"
#include "printing/Colours.h"
#include "printing/PrintSettings.h"
#include "printing/PrintTarget.h"

#include <QFile>
#include <QFileInfo>
#include <QSvgRenderer>
#include <cmath>

static void initConnectorResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(connectors); // the resources live in a static library
        return true;
    }();
    Q_UNUSED(done);
}

namespace {

constexpr quint32 kRed = 255;

QPointF onTarget(const PageGeometry& g, double left, double top)
{
    return {left * g.factorX + g.offsetX, top * g.factorY + g.offsetY};
}

// Whether an item of that place and size has any part on the certificate page: what the layout
// moves off it (to 20000) stays off the paper, whatever blank edge leaves paper there.
bool onThePage(double left, double top, double width, double height)
{
    const QRectF page(0, 0, CertificatePage::Width, CertificatePage::Height);
    return QRectF(left, top, std::max(width, 1.0), std::max(height, 1.0)).intersects(page);
}

// A picture read at the size it is painted in rect on the target, never larger than the file's
// own: a camera's photo is not carried whole into a printout that can show a fraction of it.
QImage LoadPrintPicture(const QString& path, const QRectF& rect, const PrintTarget& target)
{
    // Stretched into rect anyway: each side is read at what the rectangle shows of it.
    const double dotsPerTwip = target.PictureDpi() / 1440.0;
    const QSize needed(int(std::ceil(std::abs(rect.width()) * dotsPerTwip)),
                       int(std::ceil(std::abs(rect.height()) * dotsPerTwip)));
    return ReadPictureAt(path, needed, Qt::IgnoreAspectRatio).image;
}

void DrawPrintBackground(const PedigreePageParameters& p, const PageGeometry& g)
{
    if (p.background.isEmpty())
        return;
    PrintTarget& t = *p.target;
    const QRectF area(g.offsetX, g.offsetY, g.scaleX * t.Width(), g.scaleY * t.Height());
    const QString file = ImagesFolderFile(p.background);
    const QImage background = file.isEmpty() ? QImage() : LoadPrintPicture(file, area, t);
    if (!background.isNull()) // a missing picture still gets its border
        t.PaintPicture(background, area);
    if (p.border == 1)
        t.Box(area, Qt::black);
    t.CurrentX = 0;
    t.CurrentY = 0;
}

void DrawPrintLogo(const PedigreePageParameters& p, const PageGeometry& g)
{
    if (p.logo.isEmpty())
        return;
    const QString file = ImagesFolderFile(p.logo);
    // A name holding "Blank" (exact case) means no logo.
    if (file.isEmpty() || p.pictureOption != 1 || p.logo.contains(QLatin1String("Blank")))
        return;
    const QSize own = PictureSize(file);
    if (own.isEmpty())
        return;
    PrintTarget& t = *p.target;
    const double aspect = double(own.width()) / own.height();
    const double height = p.logoSize * 800.0 / 100.0 * g.factorY * p.pictureSize;
    const PageItem& box = p.page->item(PageItemKind::Picture);
    if (!onThePage(box.Left, box.Top, height * aspect / g.factorX, height / g.factorY))
        return;
    const QRectF rect(onTarget(g, box.Left, box.Top), QSizeF(height * aspect, height));
    const QImage logo = LoadPrintPicture(file, rect, t);
    if (logo.isNull())
        return;
    t.PaintPicture(logo, rect);
    t.CurrentX = 0;
    t.CurrentY = 0;
}

// The picture box refreshed with the animal's picture fitted into a 1900-twip square.
void LoadPicturesForPrint(CertificatePage& page, const QString& picture)
{
    if (picture.size() < 3)
        return;
    int maximum = 1900;
    const QSize fitted = FitPictureSize(PictureSize(picture), maximum);
    if (fitted.isValid()) {
        page.item(PageItemKind::Picture).Width = fitted.width();
        page.item(PageItemKind::Picture).Height = fitted.height();
    }
}

void DrawPrintPicture(const PedigreePageParameters& p, const PageGeometry& g)
{
    if (p.animalPicture.size() <= 1 || p.pictureOption != 0)
        return;
    PrintTarget& t = *p.target;
    const PageItem& box = p.page->item(PageItemKind::Picture);
    const QPointF at = onTarget(g, box.Left, box.Top);
    const double W = p.pictureSize * box.Width;
    const double H = p.pictureSize * box.Height;
    const double s = W / 40;
    if (!onThePage(box.Left, box.Top, W, H * g.factorX / g.factorY))
        return;
    // The horizontal factor serves both directions, so the picture is never squashed.
    const QSizeF size(W * g.factorX, H * g.factorX);
    const QImage picture = LoadPrintPicture(p.animalPicture, QRectF(at, size), t);
    if (picture.isNull())
        return; // the step ends; neither picture nor shadow
    t.CurrentX = at.x();
    t.CurrentY = at.y();
    if (p.shadow == 1) {
        LoadPicturesForPrint(*p.page, p.animalPicture);
        t.ForeColor = Qt::black;
        t.FilledBox(QRectF(at + QPointF(s, s), size));
    }
    t.PaintPicture(picture, QRectF(at, size));
    t.CurrentX = 0;
    t.CurrentY = 0;
}

void DrawBrackets(const PedigreePageParameters& p, const PageGeometry& g)
{
    PrintTarget& t = *p.target;
    if (!p.connectorFile.isEmpty()) {
        QSvgRenderer connector;
        if (LoadOwnSvg(connector, p.connectorFile)) {
            for (int k = 0; k < CertificatePage::kConnectorCount; ++k) {
                const PageItem& c = p.page->connector(k);
                if (c.visible && onThePage(c.Left, c.Top, c.Width, c.Height))
                    t.PaintSvg(connector, QRectF(onTarget(g, c.Left, c.Top), QSizeF(c.Width * g.factorX, c.Height * g.factorY)));
            }
        }
    }
    t.CurrentX = 0;
    t.CurrentY = 0;
}

void PrintLabels(const PedigreePageParameters& p, const PageGeometry& g, const CertificateFit& fit)
{
    PrintTarget& t = *p.target;
    const double f = t.name() == QLatin1String("PreviewPicture") ? 0.775 : 1.0;
    const QColor highlight = PaperColour(p.highlightColour);
    QVector<PageItem>& items = p.page->items();
    for (int i = 0; i < items.size(); ++i) {
        PageItem& it = items[i];
        if (it.kind == PageItemKind::Notes)
            it.visible = p.showNotes == 1;
        const auto fitted = fit.labels.constFind(i);
        if (fitted == fit.labels.constEnd())
            continue;
        const QPointF at = onTarget(g, it.Left + fitted->shiftRight, it.Top + fitted->shiftDown);
        t.CurrentY = at.y();
        const bool subject = it.kind == PageItemKind::Box && it.index == 0;
        const bool ancestor = it.kind == PageItemKind::Box && it.index > 0;
        const PageFont& font = LabelFont(p, it);
        const bool titled = p.highlight && (subject || ancestor) && it.colour == kRed;
        // On paper each line stands where the fitting measured it, whatever the printer's own
        // rounding of a line's height: a long text does not creep into what lies under it.
        const bool measured = f == 1.0 && p.zoom == kPaperZoom && fitted->linePitch > 0;
        for (int n = 0; n < fitted->lines.size(); ++n) {
            t.CurrentX = at.x();
            if (measured)
                t.CurrentY = at.y() + n * fitted->linePitch;
            t.FontName = font.name;
            t.FontSize = (p.zoom != 0 ? font.size / p.zoom * f : font.size) * fitted->sizeShare;
            t.FontItalic = font.italic;
            t.FontBold = LabelLineBold(p, it, n);
            t.ForeColor = titled ? highlight : PaperColour(font.colour);
            t.PrintLine(fitted->lines[n]);
        }
    }
    t.CurrentX = 0;
    t.CurrentY = 0;
}

} // namespace

double PageScaleForMargin(const QString& margin)
{
    // The blank edge is a whole percentage of the page at each side, as the designer's sketch draws it.
    const std::optional<double> m = ReadStoredNumber(margin.trimmed());
    if (!m || *m < 0 || *m > 45 || *m != std::floor(*m))
        return 0.9;
    return (100 - 2 * *m) / 100;
}

PedigreePageParameters PageParametersFromLayout(const PrintSettings& s)
{
    PedigreePageParameters p;
    p.orientation = s.Orientation;
    p.scaleX = p.scaleY = PageScaleForMargin(QString::number(s.Margin));
    p.body = {s.FontName, s.fontSize, s.FontBold != 0, s.FontItalic != 0, s.FontColour};
    p.title = {s.TitleFontName, double(s.titlefontSize), s.titleFontBold != 0, s.titlefontitalic != 0, s.TitleFontColour};
    p.subject = {s.subjectFontName, double(s.subjectfontSize), s.subjectFontBold != 0, s.subjectfontitalic != 0,
                 s.subjectFontColour};
    p.border = s.showBorder;
    p.shadow = s.showShadow;
    p.pictureSize = s.picsize / 100.0;
    p.connectorFile = ConnectorFile(s.LineColour);
    p.highlight = s.highlightChampions != 0;
    p.highlightColour = s.ChampionColour;
    p.background = s.background;
    p.logo = s.logo;
    p.logoSize = s.logoSize;
    p.pictureOption = s.whichgraphic;
    return p;
}

QString ConnectorFile(const QString& connectorName)
{
    const QString name = QFileInfo(connectorName).fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    initConnectorResources();
    const QString file = name + QStringLiteral(".svg");
    const QString own = app().appDataFolder + QStringLiteral("Connectors/") + file;
    if (!app().appDataFolder.isEmpty() && QFile::exists(own))
        return own;
    const QString shipped = QStringLiteral(":/Connectors/") + file;
    return QFile::exists(shipped) ? shipped : own;
}

QString ImagesFolderFile(const QString& name)
{
    const QString file = QFileInfo(QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    if (file.isEmpty() || file == QLatin1String(".") || file == QLatin1String("..") || app().imagesFolder.isEmpty())
        return {};
    QString folder = app().imagesFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + file;
}

PageGeometry PageGeometryFor(const QSizeF& target, int orientation, double scaleX, double scaleY)
{
    PageGeometry g;
    const double W = target.width();
    const double H = target.height();
    g.scaleX = scaleX;
    g.scaleY = orientation == 0 || orientation == 1 ? scaleY : scaleY / 2;
    const double w = W * g.scaleX;
    const double h = H * g.scaleY;
    g.factorX = g.scaleX * W / CertificatePage::Width;
    g.factorY = g.scaleY * H / CertificatePage::Height;
    g.offsetX = (W - w) * 0.5;
    g.offsetY = orientation == 2 ? 100 : (H - h) * 0.5;
    return g;
}

void KeepPageInside(PedigreePageParameters& p, QSizeF paper, const QMarginsF& margins)
{
    // The widest strip on every side: the page is turned with the paper.
    const double m = std::max({margins.left(), margins.top(), margins.right(), margins.bottom()});
    if (m <= 0 || paper.isEmpty())
        return;
    if ((paper.width() > paper.height()) != (p.orientation == 1))
        paper.transpose();
    p.scaleX = std::min(p.scaleX, 1 - 2 * m / paper.width());
    if (p.orientation == 2) // a half page stands at the top: its foot keeps clear
        p.scaleY = std::min(p.scaleY, 2 * (paper.height() - 100 - m) / paper.height());
    else
        p.scaleY = std::min(p.scaleY, 1 - 2 * m / paper.height());
}

PageGeometry PrintPedigreePage(const PedigreePageParameters& given)
{
    PedigreePageParameters p = given;
    if (app().currentUser)
        LoadTitleList(app().currentUser->Prefix);
    // A half page takes the upper half of portrait paper.
    const QPageLayout::Orientation orientation = p.orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait;
    if (p.setPrinterOrientation)
        p.setPrinterOrientation(orientation);
    KeepPageInside(p, QSizeF(p.target->Width(), p.target->Height()), p.target->HardwareMargins());

    const PageGeometry g = PageGeometryFor(QSizeF(p.target->Width(), p.target->Height()), p.orientation, p.scaleX, p.scaleY);
    DrawPrintBackground(p, g);
    DrawPrintLogo(p, g);
    DrawPrintPicture(p, g);
    DrawBrackets(p, g);
    const QSizeF paper = p.paper.isEmpty() ? QSizeF(p.target->Width(), p.target->Height()) : p.paper;
    PrintLabels(p, g, FitCertificateTexts(p, paper));
    p.target->EndDoc(); // fails harmlessly on the preview
    return g;
}
