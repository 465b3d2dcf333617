#pragma once

#include <QString>

// Stored apostrophes: "'" is kept as "$" in the data file. This is a storage format only; values
// still reach SQL as bound parameters.
QString EncodeQuote(const QString& text);
// The key under which names compare as the data file's text columns do (COLLATE NOCASE): ASCII
// letters folded to lower case, every other character kept.
QString NoCaseKey(const QString& text);
// Every "$" not followed by a digit 0-9 becomes "'" again, so a price such as "$25" survives.
QString DecodeQuote(const QString& text);

// For list columns: decoded, each CR LF shown as two blanks, and a text longer than maximum cut to
// its first maximum - 2 characters and "...". Throws AppError when a cut is needed and maximum < 2.
QString ShortText(const QString& text, int maximum);
// The first shown of lines, one a line (CR LF), then "... and <n> more." for the rest of total
// (lines.size() when negative): a box that lists what was refused stays a few lines tall.
QString FirstFewLines(const QStringList& lines, qsizetype shown, qsizetype total = -1);

// Breaks text into lines of about width characters, each ending CR LF (the result always ends with
// CR LF). A line keeps the blank after its last word. A CR LF already in the text is kept when the
// text before it fits on the current line. A word longer than width + 1 that a blank follows is put
// out after the pending line, in pieces of width + 1 characters; a last word is never cut.
// Throws AppError for a negative width.
QString WordWrap(const QString& text, int width);

// "line break", "tab" or "control character" for a name holding CR, LF, tab, NUL or another control
// character, "direction control character" for one holding a character that turns the direction
// of what follows it (IsDirectionControl), "character that cannot be stored" for one holding half
// of a UTF-16 pair (it has no UTF-8 form and would come back changed); empty when it holds none. A
// name becomes part of file names and of log lines; the animal editor checks its other one-line
// texts with it as well.
QString NameControlProblem(const QString& name);
// True for the invisible characters that embed, override or isolate the direction of the text
// after them (U+202A to U+202E, U+2066 to U+2069): a right-to-left override makes
// "Bella<U+202E>gpj.exe" read "Bellaexe.jpg".
bool IsDirectionControl(QChar c);
// A name from elsewhere (a file's, an archive copy's) as the program shows it: each control
// character as its visible sign (U+2400 on) and each direction control as "<U+202E>", so that the
// name can neither hide its end nor turn the text after it.
QString ShownName(const QString& name);
// The message a refused name gets: "Sorry you have a line break in the name."
QString NameProblemText(const QString& problem);

// Without the leading and trailing characters whose code is 32 or less.
QString TrimControlChars(const QString& text);
// From the first character that is neither "_" nor a digit; empty when there is none.
QString StripNumericPrefix(const QString& text);
// With app().titleList (shortest first): the first title t such that the name starts with t & " "
// has every t & " " removed from the name (exact comparison). No such title: the name unchanged.
QString StripTitlePrefix(const QString& name);

// Regional spellings by the user's country, compared exactly with "United States": "Colour",
// "DateFormat" and "personalise". Any other word gives empty text.
QString LocalWord(const QString& word);
// "male"/"female" in any case give the user's Male/Female word; anything else "undefined".
QString GetSexWord(const QString& sex);
// " (Deceased) " for a dead animal, else empty text.
QString DeceasedSuffix(bool deceased);

// A LIKE pattern (for "LIKE ? ESCAPE '\'") that matches any text containing value literally:
// "%", "_" and "\" in value are escaped.
QString LikeContainsPattern(const QString& value);

// The longest start of text, cut between letters (never inside a letter made of several
// characters), whose file-name form (QFile::encodeName) takes at most bytes bytes. File names are
// limited in bytes, and a name outside ASCII takes two to four bytes a letter.
QString CutToFileNameBytes(const QString& text, qsizetype bytes);
// A title made a file name to suggest: trimmed, every character that a file chooser or a file
// system reads specially (separators, wildcards, quotes, control characters, a leading "~" or ".")
// as "_", then cut to bytes as CutToFileNameBytes does. Empty when nothing is left.
QString SuggestedFileName(const QString& title, qsizetype bytes);
