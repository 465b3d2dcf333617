/*
 * Keeps the certificate page as one fixed, ordered list of items in twips: connectors, ancestor
 * boxes, headings, text labels, the picture, a shape and the background. The constructor appends
 * them in page order and indexes them by kind and index, and item() and box() find them through
 * that index. build fills every text from the current animal and user, moves the columns to suit
 * the generation choice, fills the pedigree and, on the first run, applies saved positions.
 * GetControlPositions and ApplyCertificatePositions write and read Left and Top pairs in that same
 * list order, so changing the order of the list changes what saved positions mean. Each text
 * change goes through setText, which resizes the label at 96 dpi.
 */
#include "printing/CertificatePage.h"

#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Numbers.h"
#include "core/Platform.h"
#include "core/TextUtils.h"
#include "core/User.h"
#include "pedigree/Ancestors.h"
#include "printing/CertificateLabels.h"
#include "printing/Colours.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <array>

namespace {

using K = PageItemKind;
constexpr int kOff = CertificatePage::hidePosition;
constexpr quint32 kRed = 255;
const QString kCrLf = QStringLiteral("\r\n");

// Slot 0 is the subject, 1–2 the parents, 3–6 and 7–14 come from the tables. Slots 15–30 stand 449
// apart (slot 16: 2325 + 449 = 2774), slots 31–61 stand 221 apart (slot 61: 2250 + 221·30 = 8880),
// and slot 62 sits at 9120.
int boxTop(int slot)
{
    static const int parents[] = {3630, 7350};
    static const int grandparents[] = {2880, 4755, 6610, 8475};
    static const int third[] = {2550, 3441, 4347, 5253, 6159, 7065, 7971, 8880};
    if (slot == 0)
        return 4995;
    if (slot <= 2)
        return parents[slot - 1];
    if (slot <= 6)
        return grandparents[slot - 3];
    if (slot <= 14)
        return third[slot - 7];
    if (slot <= 30)
        return 2325 + 449 * (slot - 15);
    if (slot <= 61)
        return 2250 + 221 * (slot - 31);
    return 9120;
}

// Top and height of connector k.
std::pair<int, int> connectorTopHeight(int k)
{
    // Connector k joins slots 2k+1 and 2k+2. From k = 15 on, connectors stand 448 apart and are
    // 255 high (k = 15: top 2280).
    static const int seventh[] = {2400, 3295, 4190, 5085, 5980, 6875, 7770, 8670};
    if (k == 0)
        return {3735, 3735};
    if (k <= 2)
        return {k == 1 ? 2910 : 6660, 1950};
    if (k == 3)
        return {2655, 825};
    // Connector 4 is at 4435, connector 5 at 6275 and connector 6 at 8115.
    if (k <= 6)
        return {4435 + (k == 5 ? 1840 : k == 6 ? 3680 : 0), 885};
    if (k <= 14)
        return {seventh[k - 7], 495};
    return {2280 + 448 * (k - 15), 255};
}

// The Lefts of one generation choice; kOff moves an item off the page.
struct ColumnLefts {
    // Connector N leads to the boxes of generation N+1, and boxes N holds the boxes of generation
    // N. Headings are indexed by heading index 0–4.
    int connector0, boxes1, connectors1, boxes2, connectors2, boxes3, connectors3, boxes4, connectors4, boxes5;
    std::array<int, 5> headings;
};

std::optional<ColumnLefts> columnsFor(int choice)
{
    switch (choice) {
    case Generations::Individual:
        return ColumnLefts{kOff, kOff, kOff, kOff, kOff, kOff, kOff, kOff, kOff, kOff, {kOff, kOff, kOff, kOff, kOff}};
    case Generations::One:
        return ColumnLefts{4330, 4630, kOff, kOff, kOff, kOff, kOff, kOff, kOff, kOff, {4630, kOff, kOff, kOff, kOff}};
    case Generations::Two:
        return ColumnLefts{4330, 4630, 7585, 7885, kOff, kOff, kOff, kOff, kOff, kOff, {4630, 7885, kOff, kOff, kOff}};
    case Generations::Three:
        return ColumnLefts{4330, 4630, 7585, 7885, 10675, 10975, kOff, kOff, kOff, kOff, {4630, 7885, 10975, kOff, kOff}};
    case Generations::Four:
        return ColumnLefts{1330, 1630, 4585, 4885, 7675, 7975, 10675, 10975, kOff, kOff, {1630, 4885, 7975, 10975, kOff}};
    case Generations::Five:
        return ColumnLefts{400, 765, 3325, 3610, 5845, 6115, 8680, 8980, 11475, 11760, {765, 3610, 5815, 8680, 11760}};
    default:
        // An unknown choice leaves every Left where it is.
        return std::nullopt;
    }
}

// The generation (1 = parents) of an ancestor slot, or of the parents a connector joins.
int generationOfSlot(int slot)
{
    // Counts the halvings of slot + 1 down to 1. Slot 0 gives 0, slot 1 gives 1 (2), slot 6 gives
    // 2 (7, 3), and slot 62 gives 5 (63, 31, 15, 7, 3). For connector k, slot k is the child whose
    // parents it joins.
    int g = 0;
    for (int s = slot + 1; s > 1; s /= 2)
        ++g;
    return g;
}

// Labels left at 0 × 0 get their size from fitToText.
PageItem make(K kind, int index, int left, int top, int width = 0, int height = 0)
{
    PageItem it;
    it.kind = kind;
    it.index = index;
    it.Left = left;
    it.Top = top;
    it.Width = width;
    it.Height = height;
    return it;
}

PageItem connectorItem(int k)
{
    const auto [top, height] = connectorTopHeight(k);
    // Every connector starts hidden at Left 0 until PositionLabelsAndPictures places it.
    PageItem it = make(K::Connector, k, 0, top, k == 0 ? 165 : 150, height);
    it.visible = false;
    return it;
}

PageItem headingItem(int g)
{
    static const char* const captions[] = {"Parents", "Grandparents", "Great Grandparents", "G.G. Grandparents",
                                           "G.G.G. Grandparents", ""};
    static const int tops[] = {3240, 2580, 2220, 2070, 1875, 8115};
    static const int widths[] = {690, 1185, 1680, 2265, 2265, 2265};
    static const int heights[] = {225, 225, 270, 240, 240, 240};
    // Heading 5 has no caption, stays hidden and is the only heading with a Left of its own.
    // Headings 0–4 get theirs from the generation columns.
    PageItem it = make(K::Heading, g, g == 5 ? 375 : 0, tops[g], widths[g], heights[g]);
    it.text = QString::fromLatin1(captions[g]);
    it.visible = g != 5;
    return it;
}

PageItem boxItem(int slot)
{
    // Only the subject box starts shown. Ancestor boxes wait at Left 0 to be placed and shown when
    // filled.
    PageItem it = make(K::Box, slot, slot == 0 ? 540 : 0, boxTop(slot));
    it.visible = slot == 0;
    return it;
}

} // namespace

bool PageItem::isLabel() const
{
    // Any kind not listed here counts as a label.
    switch (kind) {
    case K::Connector:
    case K::Picture:
    case K::Shape:
    case K::Background:
        return false;
    default:
        return true;
    }
}

bool PageItem::autoSizes() const
{
    // Auto-sized labels take both width and height from their text. Headings and BrothersSisters
    // keep their set size, and wrapping labels take only height.
    return isLabel() && kind != K::Heading && kind != K::BrothersSisters && !wraps();
}

bool PageItem::wraps() const
{
    return kind == K::Details || kind == K::Notes;
}

QString PageItem::controlName() const
{
    switch (kind) {
    case K::Connector: return QStringLiteral("bracket");
    case K::Heading: return QStringLiteral("lblAnimal");
    case K::Box: return QStringLiteral("lblCavy");
    case K::Organisation: return QStringLiteral("lblOrganisation");
    case K::Name: return QStringLiteral("lblname");
    case K::Details: return QStringLiteral("lblDetails");
    case K::BoldTitle: return QStringLiteral("lblBoldTitle");
    case K::BrothersSisters: return QStringLiteral("lblBrothersSisters");
    case K::Picture: return QStringLiteral("imgCavy");
    case K::Notes: return QStringLiteral("lblNotes");
    case K::TitleName: return QStringLiteral("lblTitleName");
    case K::Signed: return QStringLiteral("lblSigned");
    case K::Shape: return QStringLiteral("Shape1");
    case K::Background: return QStringLiteral("imgBackground");
    case K::BreedCertificate: return QStringLiteral("lblBreedCertificate");
    }
    return {};
}

CertificatePage::CertificatePage()
{
    inputs.options = displayOptions();
    QVector<PageItem>& v = m_items;
    v.reserve(kItemCount);
    // The order of appends is the page order that saved positions and FittedLabel's keys follow.
    v << connectorItem(4);
    for (int k : {14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 3, 2, 1, 0})
        v << connectorItem(k);
    for (int k = 15; k <= 30; ++k)
        v << connectorItem(k);
    v << headingItem(4);
    for (int slot = 62; slot >= 31; --slot)
        v << boxItem(slot);
    v << make(K::Organisation, 0, 585, 9090) << make(K::Name, 0, 5490, 1005) << make(K::Details, 0, 11040, 555, 3120)
      << make(K::BoldTitle, 0, 5475, 555);
    for (int g : {0, 2, 1, 3})
        v << headingItem(g);
    PageItem brothers = make(K::BrothersSisters, 15, 315, 8130);
    brothers.visible = false;
    v << brothers << headingItem(5) << make(K::Picture, 0, 375, 400, 2430, 1845);
    for (int slot = 14; slot >= 1; --slot)
        v << boxItem(slot);
    for (int slot = 15; slot <= 30; ++slot)
        v << boxItem(slot);
    // Wide enough for the notes' own 50-character lines at the design font.
    PageItem notes = make(K::Notes, 0, 480, 7980, 5400);
    notes.visible = false;
    PageItem titleName = make(K::TitleName, 0, 11250, 1410);
    titleName.visible = false;
    v << notes << titleName << make(K::Signed, 0, 585, 9345) << boxItem(0);
    v << make(K::Shape, 0, -4140, 495, 4065, 8280) << make(K::Background, 0, -30, -30, 30, 30)
      << make(K::BreedCertificate, 0, 315, 1485);
    Q_ASSERT(v.size() == kItemCount);

    for (int i = 0; i < v.size(); ++i) {
        QVector<int>& of = m_indexOf[int(v[i].kind)];
        // Gaps in a kind's indexes are filled with -1. After the loop, m_indexOf[kind][index] is
        // the item's place in m_items.
        if (of.size() <= v[i].index)
            of.resize(v[i].index + 1, -1);
        of[v[i].index] = i;
    }
    // The design columns are those of four generations.
    PositionLabelsAndPictures();
    // Sizes every label to its starting text at the starting font.
    for (PageItem& it : v)
        fitToText(it);
}

PageItem& CertificatePage::item(PageItemKind kind, int index)
{
    return m_items[m_indexOf[int(kind)].at(index)];
}

const PageItem& CertificatePage::item(PageItemKind kind, int index) const
{
    return m_items[m_indexOf[int(kind)].at(index)];
}

void CertificatePage::fitToText(PageItem& item)
{
    if (!item.autoSizes() && !item.wraps())
        return;
    // Font metrics need a QGuiApplication; without one, items keep the sizes they have.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    // Label sizes follow the screen the page was designed on: 96 dpi, 15 twips a pixel.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        // 3780 dots per metre is about 96 dpi.
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        return image;
    }();
    QFont font(item.fontName);
    // A font size of 0 or less is measured as 8 pt.
    font.setPointSizeF(item.fontSize > 0 ? item.fontSize : 8);
    font.setBold(item.bold);
    font.setItalic(item.italic);
    const QFontMetricsF metrics(font, &device);
    QString text = item.text;
    // CRLF first, so that a CRLF pair counts as one line break and not two.
    text.replace(kCrLf, QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // 1440 twips an inch / 96 pixels an inch = 15.
    constexpr double kTwipsPerPixel = 15.0;
    if (item.wraps()) {
        // Past the page's foot the height changes nothing: ten thousand lines of notes are measured
        // only as far as more lines than the page holds, even each one as short as it can be.
        const qsizetype pageLines = qsizetype(Height / (metrics.lineSpacing() * kTwipsPerPixel)) + 2;
        // At least 1 pixel, so the division below never divides by zero.
        const double narrowest = std::max(1.0, std::min(metrics.horizontalAdvance(QLatin1Char('i')), metrics.horizontalAdvance(QLatin1Char(' '))));
        // At most this many characters can fill pageLines lines. With a width of 5400 twips (360
        // px) and a narrowest character of 3 px, that is 122 characters a line.
        qsizetype most = pageLines * (qsizetype(item.Width / kTwipsPerPixel / narrowest) + 2);
        // Also cuts the text at the line break that reaches pageLines.
        for (qsizetype i = 0, lines = 0; i < std::min(most, text.size()); ++i)
            if (text.at(i) == QLatin1Char('\n') && ++lines >= pageLines)
                most = i;
        const bool past = most < text.size();
        const QRectF r = metrics.boundingRect(QRectF(0, 0, item.Width / kTwipsPerPixel, 1e6), Qt::TextWordWrap, past ? text.left(most) : text);
        // At least one line high, even for empty text.
        item.Height = int(std::ceil(std::max(r.height(), metrics.height()) * kTwipsPerPixel));
        if (past)
            item.Height = std::max(item.Height, Height);
        return;
    }
    // The width is the widest line and the height is line spacing times the number of lines; empty
    // text counts as one line.
    const QStringList lines = text.split(QLatin1Char('\n'));
    double width = 0;
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    item.Width = int(std::ceil(width * kTwipsPerPixel));
    item.Height = int(std::ceil(metrics.lineSpacing() * lines.size() * kTwipsPerPixel));
}

void CertificatePage::setText(PageItem& item, const QString& text)
{
    item.text = text;
    fitToText(item);
}

bool CertificatePage::build(bool firstRun)
{
    static const Animal noAnimal;
    static const User noUser;
    // Missing animal or user means empty records, so every label is still rewritten.
    const Animal& animal = app().currentAnimal ? *app().currentAnimal : noAnimal;
    const User& user = app().currentUser ? *app().currentUser : noUser;

    // Empties and hides the previous animal's boxes before the new ones fill.
    ClearPedigreeForm(*this);
    setText(item(K::Details), CertificateBreederText(animal, user));
    // With an organisation shorter than two characters, this label keeps whatever text it already
    // had.
    if (user.Organisation.size() >= 2)
        setText(item(K::Organisation), QStringLiteral("This ") + user.Animaltype + QStringLiteral(" is registered with the ")
                                           + user.Organisation);
    setText(item(K::Signed), QStringLiteral("I certify that these details are correct to the best of my knowledge "
                                            "Signed ......................."));
    // Notes are wrapped at 50 characters; empty notes leave only the caption.
    const QString notes = animal.Notes.isEmpty() ? QString() : WordWrap(animal.Notes, 50);
    setText(item(K::Notes), QStringLiteral("Notes / Awards: ") + notes);

    // The animal's picture fitted into the picture box's width; the box stays shown either way.
    PageItem& picture = item(K::Picture);
    // When the picture holds two bytes or fewer, or the fitted size is invalid, the box keeps its
    // size.
    if (animal.picture.size() > 2) {
        int maximum = picture.Width;
        const QSize fitted = FitPictureSize(PictureSize(animal.picture), maximum);
        if (fitted.isValid()) {
            picture.Width = fitted.width();
            picture.Height = fitted.height();
        }
    }
    picture.visible = true;

    PositionLabelsAndPictures();
    // Fills pedigreeNames, which FillCertificatePedigree reads by slot.
    BuildPedigreeArray(animal.dbName, pedigreeNames, 62);
    FillCertificatePedigree(*this);
    // The title lines follow every change of the boxes.
    if (!user.Stud.isEmpty()) {
        setText(item(K::BoldTitle), user.Stud);
        setText(item(K::Name), animal.TitleName);
    } else {
        setText(item(K::BoldTitle), animal.TitleName);
    }
    // Runs after every text is set, so placeholders from any of them are emptied.
    ClearPlaceholderLabels(*this);
    if (firstRun) {
        QString positions = inputs.objectPositions;
        // A copy is passed, because ApplyCertificatePositions consumes the string it is given.
        ApplyCertificatePositions(positions);
    }
    return false;
}

void CertificatePage::PositionLabelsAndPictures()
{
    // Only Lefts change here: Tops stay as built or as loaded.
    const std::optional<ColumnLefts> c = columnsFor(inputs.generationChoice);
    if (!c)
        return;
    const int boxLefts[] = {c->boxes1, c->boxes2, c->boxes3, c->boxes4, c->boxes5};
    const int connectorLefts[] = {c->connector0, c->connectors1, c->connectors2, c->connectors3, c->connectors4};
    for (PageItem& it : m_items) {
        if (it.kind == K::Box && it.index > 0)
            it.Left = boxLefts[generationOfSlot(it.index) - 1];
        else if (it.kind == K::Connector)
            it.Left = connectorLefts[generationOfSlot(it.index)];
        else if (it.kind == K::Heading && it.index < 5)
            it.Left = c->headings[it.index];
    }
}

QString CertificatePage::GetControlPositions() const
{
    QString text;
    for (const PageItem& it : m_items)
        text += QString::number(it.Left) + QLatin1Char(',') + QString::number(it.Top) + QLatin1Char(',');
    return text;
}

void CertificatePage::ApplyCertificatePositions(QString& positions)
{
    // The next value before a comma, consumed; nullopt at the first fault.
    const auto next = [&positions]() -> std::optional<int> {
        // Without a comma, even a final value is not read.
        const qsizetype comma = positions.indexOf(QLatin1Char(','));
        if (comma < 0)
            return std::nullopt;
        bool ok = false;
        // The C locale always reads "." as the decimal point.
        const double value = QLocale::c().toDouble(positions.left(comma).trimmed(), &ok);
        // The value is consumed even when it fails to parse.
        positions.remove(0, comma + 1);
        // Values beyond ±1e9 are rejected, so the int conversion stays in range.
        if (!ok || std::abs(value) > 1e9)
            return std::nullopt;
        // Halves round to even: 2.5 becomes 2 and 3.5 becomes 4.
        return int(RoundHalfEven(value));
    };
    for (PageItem& it : m_items) {
        const std::optional<int> left = next();
        // At the first fault the remaining items keep their places; an item whose Top fails keeps
        // its new Left.
        if (!left)
            return;
        it.Left = *left;
        const std::optional<int> top = next();
        if (!top)
            return;
        it.Top = *top;
    }
}

void CertificatePage::UpdateFrmCertificate(const PrintSettings& s)
{
    // A colour name that gives no number becomes 0.
    const auto number = [](const QString& colour) { return ColourNumber(colour).value_or(0); };
    for (PageItem& it : m_items) {
        if (!it.isLabel())
            continue;
        // Red names stay red whatever the body colour is.
        if (it.colour != kRed)
            it.colour = number(s.FontColour);
        it.bold = s.FontBold != 0;
        it.italic = s.FontItalic != 0;
        it.fontName = s.FontName;
        it.fontSize = s.fontSize;
        // A new font changes the label's size, so it is measured again.
        fitToText(it);
    }
    PageItem& title = item(K::BoldTitle);
    // The title and subject settings are applied after the loop, so they win over the body font.
    title.colour = number(s.TitleFontColour);
    title.bold = s.titleFontBold != 0;
    title.italic = s.titlefontitalic != 0;
    title.fontName = s.TitleFontName;
    title.fontSize = s.titlefontSize;
    fitToText(title);
    PageItem& subject = box(0);
    subject.colour = number(s.subjectFontColour);
    subject.bold = s.subjectFontBold != 0;
    subject.italic = s.subjectfontitalic != 0;
    subject.fontName = s.subjectFontName;
    subject.fontSize = s.subjectfontSize;
    fitToText(subject);
}

QString CertificateBreederText(const Animal& animal, const User& user)
{
    QString prefix = QStringLiteral("Compiled by: ");
    // Breeder wins over Owner, and Sold wins over both. With none set, the line reads "Compiled
    // by: ".
    if (animal.Breeder)
        prefix = QStringLiteral("Breeder: ");
    else if (animal.Owner)
        prefix = QStringLiteral("Owner: ");
    if (animal.Sold)
        prefix = QStringLiteral("Purchased from: ");
    // The CRLF becomes one line break when the label is measured.
    return prefix + DecodeQuote(user.BreedName) + kCrLf + DecodeQuote(user.CustomerDetail);
}
