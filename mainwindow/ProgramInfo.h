#pragma once

#include "core/Platform.h"

#include <QString>

// The home page's generated pages share a head and live in the application-data folder; this file
// holds the head, the program information page and the news command.

// The head of a generated page: the title band with today's date ("dddd MMMM dd, yyyy") under the
// title, a rule and the "Print this page" link (javascript:printPage(), which the page's viewer
// handles itself).
QString GetHeader(const QString& title);

// Where the home pages and their pictures are written: the application-data folder (the program's
// own folder is not writable).
QString HomePageFolder();
// Writes the calendar's pictures into HomePageFolder() & "icons/" where they are missing or differ.
// Throws AppError when they cannot be written.
void WriteHomePageIcons();
// Replaces the file with the page text, written as one line. Throws AppError when it cannot.
void WriteHomePage(const QString& path, const QString& page);

// The operating system's name as its users know it ("Debian GNU/Linux 12 (bookworm)").
QString PlatformName();
// The login name of the user running the program: $USER, else $LOGNAME, else the account's name.
QString LoginUserName();

// The animals of each status as the search lists them: rows named exactly "Unknown" are left out.
struct RecordCounts {
    qint64 total = 0;
    qint64 currentStock = 0;
    qint64 sold = 0;
    qint64 deceased = 0;
    qint64 otherBreeders = 0; // owner flag not -1: may include deceased or sold stock
};
// Counts the animals of the open data file. Throws AppError when there is none or it cannot be read.
RecordCounts CountRecordsByStatus();

// The whole information page for these counts: version, platform and user, the data file's path,
// the counts and the news paragraph.
QString ProgramInfoPage(const RecordCounts& counts);
// Counts the records, writes "info.htm" into HomePageFolder() and returns its path. Throws AppError.
QString WriteProgramInfoPage();

// The maker's pages: settings ("Options/News Page", "Options/Social Media Page"), empty when not set.
QString NewsPageAddress();
QString SocialMediaPageAddress();
// The paragraph with the link to the news page.
QString GetNewsLink();
// Opens the maker's social-media page in the default browser; empty text when it did, else why not
// (no address set, no web address, no browser).
QString FillNewsPage();
// Program News: opens the news when the computer is online; otherwise, or when it cannot, says why.
void GetNews(bool online = IsOnline());

// Every value taken from data, escaped for a page, quotes of both kinds included.
QString HtmlText(const QString& text);
void AppendHtmlText(QString& out, QStringView text);
