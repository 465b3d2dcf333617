#include "exchange/PedigreeHtml.h"

#include "core/Animal.h"
#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/DataFile.h"
#include "core/Dates.h"
#include "core/DesktopOpener.h"
#include "core/Errors.h"
#include "core/HeldAnimal.h"
#include "core/Leftovers.h"
#include "core/Lists.h"
#include "core/Logs.h"
#include "core/MakerSite.h"
#include "core/OutsideText.h"
#include "core/PictureRenames.h"
#include "core/Platform.h"
#include "core/Prompt.h"
#include "core/QuoteColumns.h"
#include "core/Schema.h"
#include "core/Search.h"
#include "core/TextUtils.h"
#include "core/User.h"
#include "core/Utilities.h"
#include "core/WriteFailure.h"
#include "exchange/Backup.h"
#include "exchange/CsvImport.h"
#include "pedigree/Ancestors.h"
#include "printing/CertificatePage.h"
#include "printing/PrintSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>
#include <QUrl>

QString htmlFolder;
QStringList pageAncestors;

namespace {

// The double quote inside a value of the import block: a character no name is written with. Pages
// written before carry the quote itself and are read as they always were.
const QChar kBlockQuote(0x00A8);

// A character whose code does not fit four digits (emoji, most Chinese, Japanese and Korean) goes
// into the block as this mark and two codes, code / 10000 and code % 10000. No value holds NUL, so
// no page written before holds the mark; a NUL in a value goes the same way, so each reads back.
constexpr uint kWideMark = 0;
constexpr uint kLargestGroup = 9999;
// "$" goes into the block as the backquote, as pages always wrote it; a backquote of a value goes
// the wide way (mark, 0, 96), which no older page holds, so each reads back as itself.
constexpr uint kBackquote = 96;


const QString kCrLf = QStringLiteral("\r\n");
// Refused records a box lists one by one; the rest are counted.
constexpr qsizetype kListedRefusals = 10;
const QString kChampionNote = QStringLiteral("<font color='#FF0000'>Champions are shown in red</font><br>");
constexpr int kLastSlot = 128;

// Set by a champion cell, emptied when a page is done.
QString championNote;
QString pictureFolderName;

QString esc(const QString& value)
{
    return value.toHtmlEscaped();
}

// For values inside single-quoted attributes.
QString escAttr(const QString& value)
{
    return value.toHtmlEscaped().replace(QLatin1Char('\''), QStringLiteral("&#39;"));
}

QString safeName(QString name)
{
    for (QChar c : {QChar(u'/'), QChar(u'\\'), QChar(u':'), QChar(0)})
        name.replace(c, QLatin1Char('_'));
    name.replace(QStringLiteral(".."), QStringLiteral("_"));
    return name;
}

bool unknownOrEmpty(const QString& name)
{
    return name.isEmpty() || name.toLower() == QLatin1String("unknown");
}

bool insideFolder(const QString& path, const QString& folder)
{
    const QString dir = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) + QLatin1Char('/');
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath()).startsWith(dir);
}

QString folderPath()
{
    return htmlFolder + QLatin1Char('/') + pictureFolderName;
}

// The picture markup of one picture in the page's picture folder.
QString pictureLink(const QString& file, const QSizeF& size)
{
    // Each part percent-encoded: "#", "?", "%" and blanks in a name would otherwise end or change the address.
    const QString address = escAttr(QString::fromLatin1(QUrl::toPercentEncoding(pictureFolderName, "$()") + '/' +
                                                        QUrl::toPercentEncoding(file, "$()")));
    return QStringLiteral("<a href= '") + address + QStringLiteral("'><img") + QStringLiteral(" style = 'border: 1px solid ; width: ")
           + HtmlNumber(size.width()) + QStringLiteral("px; height: ") + HtmlNumber(size.height())
           + QStringLiteral("px;' alt='picture'") + QStringLiteral(" title='Click to view larger picture'")
           + QStringLiteral(" src='") + address + QStringLiteral("'></a>");
}

// Copies a picture into the page's picture folder as file; the shown size, or nothing when the
// picture cannot be copied or read.
std::optional<QSizeF> placePicture(const QString& source, const QString& file, double longSide)
{
    const QString target = folderPath() + QLatin1Char('/') + file;
    if (!insideFolder(target, htmlFolder) || !QFile::exists(source))
        return std::nullopt;
    EnsureFolder(folderPath());
    if (!CopyFileConfirm(source, target, false))
        return std::nullopt;
    const QSize pixels = PictureSize(source);
    if (!pixels.isValid() || pixels.height() <= 0 || pixels.width() <= 0)
        return std::nullopt;
    return HtmlPictureSize(double(pixels.width()) / pixels.height(), longSide);
}

std::optional<QSqlRecord> treeRow(const QString& storedName, const QString& columns)
{
    if (!app().dbMain || storedName.isEmpty())
        return std::nullopt;
    try {
        const QList<QSqlRecord> rows = app().dbMain->query(
            QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM tree WHERE name = ? ORDER BY id LIMIT 1"),
            {EncodeQuote(storedName)});
        if (rows.isEmpty())
            return std::nullopt;
        return rows.first();
    } catch (const AppError& e) {
        WriteErrorLog(e.logText(QStringLiteral("Pedigree page ")));
        return std::nullopt;
    }
}

QString text(const QSqlRecord& r, const char* column)
{
    return r.value(QLatin1String(column)).toString();
}

QString headerRow(int g)
{
    const auto th = [](const char* width, const char* caption) {
        return QStringLiteral("<TH width='") + QLatin1String(width) + QStringLiteral("'><CENTER><P>") + QLatin1String(caption)
               + QStringLiteral("</P></CENTER>");
    };
    QString row = QStringLiteral("<TBODY><TR>");
    if (g == 6) {
        for (const char* c : {"Parents", "GrandParents", "G-GrandParents", "G-G-GParents", "G-G-G-GParents", "G-G-G-G-GParents"})
            row += th("16%", c);
        return row;
    }
    const char* const captions[] = {"Parents", "Grandparents", "G-Grandparents", "G-G-Gparents", "G-G-G-Gparents"};
    for (int k = 0; k < g; ++k)
        row += th("20%", captions[k]);
    return row;
}

} // namespace

QString HtmlNumber(double value)
{
    return QString::number(value, 'g', 15);
}

QSizeF HtmlPictureSize(double ratio, double longSide)
{
    if (ratio < 1)
        return {longSide * ratio, longSide};
    return {longSide, longSide / ratio};
}

namespace {

// stem & suffix, the stem cut between letters so that the name fits the system's 255 bytes: an
// animal of 255 letters outside ASCII names a page too.
QString fittedName(const QString& stem, const QString& suffix)
{
    constexpr qsizetype kLongestName = 255;
    return CutToFileNameBytes(stem, kLongestName - QFile::encodeName(suffix).size()) + suffix;
}

} // namespace

QString PedigreePageFileName(const QString& shownName)
{
    QString name = shownName;
    name.replace(QLatin1Char(' '), QLatin1Char('_')).replace(QLatin1Char('*'), QLatin1Char('_'));
    return fittedName(safeName(name), QStringLiteral(".htm"));
}

namespace {

// The page's picture files by their names (letter case aside, as many disks compare them) and the
// stored name of the animal each one shows: two names that give one file name ("Lady Grey",
// "Lady_Grey") get a file each.
QHash<QString, QString> pagePictureFiles;

QString pagePictureFile(const QString& storedName)
{
    QString file = PedigreePictureFileName(storedName);
    QString stem = storedName;
    stem.replace(QLatin1Char('\''), QLatin1Char('$')).replace(QLatin1Char(' '), QLatin1Char('_'));
    for (int n = 2;; ++n) {
        const auto owner = pagePictureFiles.constFind(file.toCaseFolded());
        if (owner == pagePictureFiles.cend()) {
            pagePictureFiles.insert(file.toCaseFolded(), storedName);
            return file;
        }
        if (*owner == storedName)
            return file;
        file = fittedName(safeName(stem) + QLatin1Char('~') + QString::number(n), QStringLiteral("(0).jpg"));
    }
}

} // namespace

QString PedigreePictureFolderName(const QString& storedName)
{
    return fittedName(safeName(QString(storedName).replace(QLatin1Char(' '), QLatin1Char('_'))), QStringLiteral("_files"));
}

QString PedigreePictureFileName(const QString& storedName)
{
    QString name = storedName;
    name.replace(QLatin1Char('\''), QLatin1Char('$')).replace(QLatin1Char(' '), QLatin1Char('_'));
    return fittedName(safeName(name), QStringLiteral("(0).jpg"));
}

int CountPedigreeGenerations()
{
    int m = 0;
    for (int i = 0; i <= kLastSlot && i < pageAncestors.size(); ++i)
        if (!unknownOrEmpty(pageAncestors[i]))
            m = i;
    if (m < 1)
        return 0;
    if (m <= 2)
        return 1;
    if (m <= 6)
        return 2;
    if (m <= 14)
        return 3;
    if (m <= 30)
        return 4;
    if (m <= 62)
        return 5;
    return 6;
}

QString PedigreeRowsHtml(int g)
{
    QString rows;
    for (int r = 0; r < (1 << g); ++r) {
        rows += QStringLiteral("<TR>");
        for (int k = 1; k <= g; ++k) {
            const int span = 1 << (g - k);
            if (r % span == 0)
                rows += PedigreeCellHtml(span, (1 << k) - 1 + r / span);
        }
    }
    return rows;
}

bool IsChampion(const QString& name)
{
    const std::optional<QSqlRecord> row = treeRow(name, QStringLiteral("prefix"));
    return row && !text(*row, "prefix").isEmpty();
}

QString PedigreeCellHtml(int rowSpan, int slot)
{
    QString colour = QStringLiteral("#000000");
    if (IsChampion(pageAncestors.value(slot))) {
        championNote = kChampionNote;
        colour = QStringLiteral("#FF0000");
    }
    const QString size = slot < 4 ? QStringLiteral("2") : QStringLiteral("1");
    return QStringLiteral("<TD rowSpan=") + QString::number(rowSpan) + QStringLiteral(" bgcolor=")
           + QStringLiteral("><align='left' align='top'><p><CENTER><Font face = 'Arial' size='") + size
           + QStringLiteral(" 'color =") + colour + QStringLiteral(">") + AncestorDetailsHtml(slot)
           + QStringLiteral("<br></CENTER></p>");
}

QString AncestorDetailsHtml(int slot)
{
    const QString name = pageAncestors.value(slot);
    const std::optional<QSqlRecord> row =
        treeRow(name, QStringLiteral("prefix, name, suffix, sex, dob, breed, colour, tag"));
    if (!row)
        return {};
    const QSqlRecord& r = *row;
    // Each value as typed, as the animal's own page shows it: a column that keeps "'" as "$" is decoded.
    const auto shown = [&r](const char* column) {
        return esc(ShownFromColumn(Schema::tree, QLatin1String(column), text(r, column)));
    };
    QString details = shown("prefix") + QLatin1Char(' ') + shown("name") + QLatin1Char(' ') + shown("suffix")
                      + QStringLiteral("<br>") + QStringLiteral("Sex: ") + esc(GetSexWord(text(r, "sex")))
                      + QStringLiteral("<br>");
    const QDate dob = ReadDate(r.value(QStringLiteral("dob")));
    if (dob.isValid() && dob != NoDate())
        details += QStringLiteral("DOB: ") + FormatShortDate(dob) + QStringLiteral("<br>");
    details += QStringLiteral("Breed: ") + shown("breed") + QStringLiteral("<br>") + LocalWord(QStringLiteral("Colour"))
               + QStringLiteral(": ") + shown("colour") + QStringLiteral("<br>") + QStringLiteral("Registration: ")
               + shown("tag");

    // The father and mother words in bold; only in the details, so a picture's address stays whole.
    if (const User* user = app().currentUser.get()) {
        for (const QString& word : {user->Father, user->Mother}) {
            if (!word.isEmpty())
                details.replace(esc(word), QStringLiteral("<b>") + esc(word) + QStringLiteral("</b>"));
        }
    }

    if (slot > 0) {
        // The file filed for the ancestor: named by its name as shown, apostrophes as typed.
        const QString stored = text(r, "name");
        const QString source = FiledPicture(DecodeQuote(stored), 0);
        if (!source.isEmpty() && insideFolder(source, PictureFolder())) {
            const QString file = pagePictureFile(stored);
            if (const std::optional<QSizeF> size = placePicture(source, file, slot <= 3 ? 200 : 100))
                details = pictureLink(file, *size) + QStringLiteral("<br>") + details;
        }
    }
    return details;
}

QString BreederDetailsHtml()
{
    static const Animal noAnimal;
    static const User noUser;
    const Animal& animal = app().currentAnimal ? *app().currentAnimal : noAnimal;
    const User& user = app().currentUser ? *app().currentUser : noUser;
    const QString details = esc(CertificateBreederText(animal, user)).replace(QLatin1Char('\r'), QStringLiteral("<br>"));
    const QString face = app().currentPrintSettings ? app().currentPrintSettings->FontName : QString();
    QString cell = QStringLiteral("<td align='top'><Font face ='") + escAttr(face) + QStringLiteral("' size='2'>") + details
                   + QStringLiteral("</Font></td>");
    const qsizetype email = cell.indexOf(QLatin1String("Email"));
    if (email >= 0 && cell.contains(QLatin1Char('@'))) {
        const qsizetype start = email + 7;
        const qsizetype end = cell.indexOf(QLatin1Char('<'), start);
        const QString address = end > start ? cell.mid(start, end - start) : QString();
        if (!address.trimmed().isEmpty())
            cell.replace(address, QStringLiteral("<a href='mailto:") + QString(address).replace(QLatin1Char('\''), QStringLiteral("&#39;"))
                                      + QStringLiteral("'>") + address + QStringLiteral("</a>"));
    }
    return cell;
}

QString BuildPedigreeHtml()
{
    static const Animal noAnimal;
    const Animal& animal = app().currentAnimal ? *app().currentAnimal : noAnimal;
    htmlFolder = app().dataFolder + QStringLiteral("html"); // the pictures go beside the page
    pageAncestors = QStringList();
    pagePictureFiles.clear();
    BuildPedigreeArray(animal.name, pageAncestors, kLastSlot);
    const int g = CountPedigreeGenerations();
    pictureFolderName = PedigreePictureFolderName(animal.dbName);

    QString pictureCell = QStringLiteral(" <td width='33%'></td>");
    if (!animal.picture.isEmpty()) {
        const QString file = pagePictureFile(animal.dbName);
        if (const std::optional<QSizeF> size = placePicture(animal.picture, file, 200))
            pictureCell = QStringLiteral(" <td width='33%'>") + pictureLink(file, *size) + QStringLiteral("</td>");
    }

    const QString name = esc(animal.name);
    QString page = QStringLiteral("<head>") + QStringLiteral("<meta charset='utf-8'>") + QStringLiteral("<title>Pedigree - ")
                   + name + QStringLiteral("</title>")
                   + QStringLiteral("<STYLE TYPE='text/css'><!--BODY { background-image: url(")
                   + QStringLiteral(") }BODY { background-repeat: no-repeat }--></STYLE>") + QStringLiteral("</head>");
    page += QStringLiteral("<body background=") + QStringLiteral("><P><CENTER><CAPTION><H1><Font face = '")
            + QStringLiteral("'> Pedigree of ") + name
            + QStringLiteral("</Font></H1><br></CENTER></P><Table width='100%'><tr>");
    page += QStringLiteral("<td align='top' width='33%'><H4><Font face = '") + QStringLiteral("'>") + AncestorDetailsHtml(0)
            + QStringLiteral("</Font></H4></td>");
    page += pictureCell;
    page += BreederDetailsHtml();
    // The table shows what the animal has: a young animal's parents and grandparents too.
    if (g >= 1)
        page += QStringLiteral("<TABLE class=Pedigree width='100%' border=1 cellspacing='0'>") + headerRow(g)
                + PedigreeRowsHtml(g);
    page += QStringLiteral("</TR></TBODY></TABLE><br>");
    page += championNote;
    const QString site = escAttr(MakerWebAddress());
    page += QStringLiteral("Records in this pedigree can be imported automatically into Brevalon Animal Breeder Software - ")
            + QStringLiteral("<a href='") + site + QStringLiteral("'>") + site + QStringLiteral("</a>")
            + QStringLiteral("</table></body></html>");
    page += QStringLiteral("<!--t:::") + BuildPedigreeImportText(animal.dbName) + QStringLiteral("-->");
    championNote.clear();
    return page;
}

bool SavePedigreeHtml()
{
    if (!app().currentAnimal || app().currentAnimal->dbName.isEmpty()) {
        MsgBox(QStringLiteral("No animal is chosen. Choose an animal in the list first: the pedigree page is made "
                              "for the animal chosen."),
               Prompt::Buttons::Ok, Prompt::Icon::Information, QStringLiteral("Export HTML Pedigree"));
        return false;
    }
    if (!RefreshCurrentAnimal())
        return false; // gone from the herd: said there
    const QString folder = app().dataFolder + QStringLiteral("html");
    const Prompt::Answer a = MsgBox(
        QStringLiteral("This file will saved in the folder - ") + QDir::toNativeSeparators(folder)
            + QStringLiteral(" and opened for you to view.") + kCrLf
            + QStringLiteral("To send this file by e-mail, attach it to your message from the folder above.") + kCrLf
            + QStringLiteral("To upload this file to the Internet see the Help file under Pedigree Certificates."),
        Prompt::Buttons::OkCancel, Prompt::Icon::None, QStringLiteral("HTML Help"));
    if (a != Prompt::Answer::Ok)
        return false;
    htmlFolder = folder;
    EnsureFolder(htmlFolder);
    const QString path = htmlFolder + QLatin1Char('/') + PedigreePageFileName(app().currentAnimal->name);
    if (!insideFolder(path, htmlFolder))
        return false;
    SaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly);
    if (written) {
        file.write((BuildPedigreeHtml() + kCrLf).toUtf8());
        written = file.commit();
    }
    if (!written) {
        WriteErrorLog(QStringLiteral("SavePedigreeHtml ") + file.errorString());
        MsgBox(QStringLiteral("The pedigree page could not be written:\r\n") + QDir::toNativeSeparators(path)
                   + kCrLf + WriteFailureText(htmlFolder, 0, file.errorString()),
               Prompt::Buttons::Ok, Prompt::Icon::Critical, QStringLiteral("Error"));
        return false;
    }
    OpenFileForUser(path);
    return true;
}

QString FormatDateYMD(const QString& date)
{
    const QDate d = ReadDate(date);
    if (!d.isValid())
        return {};
    return QStringLiteral("%1-%2-%3").arg(d.year()).arg(d.month()).arg(d.day());
}

QString BuildPedigreeImportText(const QString& storedName)
{
    QStringList slots;
    try {
        BuildPedigreeArray(storedName, slots, kLastSlot);
    } catch (const AppError&) {
        return {};
    }
    // A double quote in a value is carried as kBlockQuote (as "$" carries the apostrophe), so that
    // it never ends a quoted item; a value holding a comma or a line end goes in double quotes, so
    // the reader takes it whole.
    // A value that begins with a blank goes in double quotes too: the reader drops blanks before an item.
    const auto item = [](const QString& stored) {
        const QString value = QString(stored).replace(QLatin1Char('"'), kBlockQuote);
        if (value.contains(QLatin1Char(',')) || value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n')) ||
            value.startsWith(QLatin1Char(' ')) || value.startsWith(QLatin1Char('\t')))
            return QLatin1Char('"') + value + QLatin1Char('"');
        return value;
    };
    QString plain;
    for (int slot = 0; slot <= kLastSlot && slot < slots.size(); ++slot) {
        if (unknownOrEmpty(slots[slot]))
            continue;
        const std::optional<QSqlRecord> row =
            treeRow(slots[slot], QStringLiteral("name, callname, sex, dob, breed, ps, pd, colour, tag, prefix, suffix"));
        if (!row)
            continue;
        QStringList values;
        for (const char* column : {"name", "callname", "sex"})
            values << item(text(*row, column));
        values << FormatDateYMD(text(*row, "dob"));
        for (const char* column : {"breed", "ps", "pd", "colour", "tag", "prefix", "suffix"})
            values << item(text(*row, column));
        plain += values.join(QLatin1Char(',')) + kCrLf;
    }
    plain.chop(1);
    return EncodeImportText(plain);
}

QString EncodeImportText(const QString& plain)
{
    // Nothing is trimmed: the blanks at the end of the last value are part of it.
    QString encoded;
    const QList<uint> codes = plain.toUcs4();
    QList<uint> groups;
    groups.reserve(codes.size());
    for (const uint code : codes) {
        if (code == uint('$'))
            groups << kBackquote;
        else if (code > kLargestGroup || code == kWideMark || code == kBackquote)
            groups << kWideMark << code / 10000 << code % 10000;
        else
            groups << code;
    }
    encoded.reserve(groups.size() * 4);
    for (auto it = groups.crbegin(); it != groups.crend(); ++it)
        encoded += QStringLiteral("%1").arg(*it, 4, 10, QLatin1Char('0'));
    return encoded;
}

QString DecodeImportText(const QString& pageText)
{
    const qsizetype at = pageText.indexOf(QLatin1String("t:::"));
    if (at < 0) {
        MsgBox(QStringLiteral("This pedigree cannot be imported because it was created with another program or an "
                              "earlier version of Brevalon"));
        return QStringLiteral("stopAll");
    }
    QString block = pageText.mid(at + 4);
    block.remove(QStringLiteral("-->")).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    QList<uint> codes;
    for (qsizetype i = 0; i < block.size(); i += 4) {
        bool ok = false;
        const QStringView group = QStringView(block).mid(i, 4);
        const uint code = group.size() == 4 ? group.toUInt(&ok) : 0;
        if (ok)
            codes.prepend(code);
    }
    QList<char32_t> chars;
    chars.reserve(codes.size());
    for (qsizetype i = 0; i < codes.size(); ++i) {
        if (codes[i] == kWideMark && i + 2 < codes.size()) {
            const uint code = codes[i + 1] * 10000 + codes[i + 2];
            if (code <= 0x10FFFF && !QChar::isSurrogate(code)) {
                chars << char32_t(code);
                i += 2;
                continue;
            }
        }
        chars << (codes[i] == kBackquote ? U'$' : char32_t(codes[i]));
    }
    return QString::fromUcs4(chars.constData(), chars.size());
}

QList<QStringList> ReadImportItems(const QString& plain)
{
    QList<QStringList> lines;
    QStringList current;
    const qsizetype n = plain.size();
    qsizetype i = 0;
    const auto lineEnd = [&](qsizetype p) { return p < n && (plain[p] == QLatin1Char('\r') || plain[p] == QLatin1Char('\n')); };
    while (i < n) {
        while (i < n && (plain[i] == QLatin1Char(' ') || plain[i] == QLatin1Char('\t')))
            ++i;
        QString value;
        const qsizetype close = i < n && plain[i] == QLatin1Char('"') ? plain.indexOf(QLatin1Char('"'), i + 1) : -1;
        if (close >= 0 && (close + 1 == n || plain[close + 1] == QLatin1Char(',') || lineEnd(close + 1))) {
            value = plain.mid(i + 1, close - i - 1);
            i = close + 1;
        } else if (i < n && plain[i] == QLatin1Char('"')) {
            // Quotes that do not close the item (a page of an older version, which wrote values
            // as they were, or one edited by hand) are read as a CSV file's, so that the item never
            // runs into the next record.
            value = OlderQuotedField(plain, i, close, i);
        } else {
            const qsizetype start = i;
            while (i < n && plain[i] != QLatin1Char(',') && !lineEnd(i))
                ++i;
            value = plain.mid(start, i - start);
        }
        current << value;
        if (i < n && plain[i] == QLatin1Char(',')) {
            ++i;
            if (i == n || lineEnd(i))
                current << QString(); // a comma last on a line ends an empty item
        }
        if (i >= n || lineEnd(i)) {
            if (i < n && plain[i] == QLatin1Char('\r') && i + 1 < n && plain[i + 1] == QLatin1Char('\n'))
                ++i;
            ++i;
            if (!(current.size() == 1 && current.first().isEmpty()))
                lines << current;
            current.clear();
        }
    }
    return lines;
}

PedigreeImportResult ImportPedigreeText(const QString& plain)
{
    PedigreeImportResult result;
    Database& db = *app().dbMain;
    Database::Transaction transaction(db);
    const QList<QStringList> lines = ReadImportItems(plain);
    for (int n = 0; n < lines.size(); ++n) {
        QStringList v = lines[n];
        if (v.size() != 11 || v[0].trimmed().isEmpty()) {
            result.brokenLine = n + 1;
            break;
        }
        if (const QString problem = NameControlProblem(v[0]); !problem.isEmpty()) {
            result.refused << QStringLiteral("Record %1: ").arg(n + 1) + NameProblemText(problem);
            continue;
        }
        // The block carries stored values; a value of a column that keeps "'" as "$" is coded again
        // in case an older page held a "'" there, the others stay as typed.
        static const char* const columns[11] = {"name", "callname", "sex",    "dob",    "breed", "ps",
                                                "pd",   "colour",   "tag",    "prefix", "suffix"};
        for (int c = 0; c < 11; ++c) {
            v[c].replace(kBlockQuote, QLatin1Char('"'));
            v[c] = StoredForColumn(Schema::tree, QLatin1String(columns[c]), v[c]);
        }
        try {
            if (NameExistsInTable(v[0], QStringLiteral("tree"))) {
                ++result.duplicates;
                continue;
            }
            const QDate dob = QDate::fromString(v[3].trimmed(), QStringLiteral("yyyy-M-d"));
            db.exec(QStringLiteral("INSERT INTO tree (name, callname, sex, dob, breed, ps, pd, colour, tag, prefix, suffix, "
                                   "deceased, sold, breeder, owner, leased) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, 0)"),
                    {v[0], v[1], v[2], dob.isValid() ? QVariant(dob.toString(Qt::ISODate)) : QVariant(), v[4], v[5],
                     v[6], v[7], v[8], v[9], v[10]});
        } catch (const AppError& e) {
            WriteErrorLog(e.logText(QStringLiteral("ImportPedigreeCsv ")));
            result.brokenLine = n + 1;
            break;
        }
        ++result.imported;
    }
    transaction.commit();
    if (result.imported > 0)
        appEvents().announceManyChanged(DataChangeCount());
    return result;
}

bool ImportPedigreeFile(const QString& path)
{
    // A pipe would make the reading wait for ever, a device never ends.
    try {
        CheckRegularFile(path, QStringLiteral("The file ") + QDir::toNativeSeparators(path) +
                                   QStringLiteral(" could not be read."));
    } catch (const AppError& e) {
        MsgBox(e.description(), Prompt::Buttons::Ok, Prompt::Icon::Critical, QStringLiteral("Error"));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        MsgBox(QStringLiteral("The file could not be read:\r\n") + QDir::toNativeSeparators(path), Prompt::Buttons::Ok,
               Prompt::Icon::Critical, QStringLiteral("Error"));
        return false;
    }
    // Read no further than the bound, whatever the file says of its size or grows to meanwhile.
    const QByteArray bytes = file.read(kMaxPedigreePageBytes + 1);
    if (bytes.size() > kMaxPedigreePageBytes) {
        MsgBox(QStringLiteral("This pedigree cannot be imported: the file ") + QDir::toNativeSeparators(path) +
                   QStringLiteral(" is larger than %1 MB, more than a pedigree page of Brevalon holds.")
                       .arg(kMaxPedigreePageBytes >> 20),
               Prompt::Buttons::Ok, Prompt::Icon::Critical, QStringLiteral("Error"));
        return false;
    }
    const QString plain = DecodeImportText(DecodeOutsideText(bytes));
    if (plain == QLatin1String("stopAll"))
        return false;
    htmlFolder = app().dataFolder + QStringLiteral("html");
    EnsureFolder(htmlFolder);
    if (plain.isEmpty())
        return true;
    const PedigreeImportResult r = ImportPedigreeText(plain);
    if (!r.refused.isEmpty())
        MsgBox(QString::number(r.refused.size()) + QStringLiteral(" records were not imported:") + kCrLf + kCrLf
                   + FirstFewLines(r.refused, kListedRefusals),
               Prompt::Buttons::Ok, Prompt::Icon::Exclamation);
    if (r.brokenLine > 0) {
        QString report = QStringLiteral("Record %1 of this pedigree could not be read; the import stopped there.")
                             .arg(r.brokenLine)
                         + kCrLf + QStringLiteral("%1 records were imported.").arg(r.imported);
        if (r.duplicates > 0)
            report += kCrLf + QString::number(r.duplicates) + QStringLiteral(" duplicate records were not imported");
        MsgBox(report, Prompt::Buttons::Ok, Prompt::Icon::Exclamation);
    } else if (r.duplicates > 0) {
        MsgBox(QString::number(r.duplicates) + QStringLiteral(" duplicate records were not imported"));
    }
    return true;
}
