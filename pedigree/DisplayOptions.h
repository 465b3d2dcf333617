#pragma once

#include <QString>
#include <array>

// The pedigree display options: which details of an animal stand with its name on a pedigree.
// Options 0 to 44 are field x 5 + column: fields 0 breed, 1 colour, 2 registration (tag), 3 to 8
// custom fields 1 to 6; columns 0 the animal itself, 1 the parents (slots 1-2), 2 the grandparents
// (3-6), 3 the great-grandparents (7-14), 4 the great-great-grandparents (15-30). Options 45 and
// 46 write columns 3 and 4 in the one-line form (values in square brackets, no field titles).
// A value counts as on only when it is 1. Slots 31 and up always show the name alone.
//
// The program keeps one set, displayOptions(), shared by the print designer, the certificate page
// and the Family Tree page. It starts in the reset state, so the Family Tree page shows the usual
// details before the designer has ever been opened.

constexpr int kPrintOptionCount = 47;
constexpr int kPrintFieldCount = 9;
constexpr int kPrintColumnCount = 5;
constexpr int kOneLineColumn3Option = 45;
constexpr int kOneLineColumn4Option = 46;
constexpr int kFieldOrderLength = 9;
constexpr int kDefaultWrapWidth = 45;
constexpr int kWrapWidthMaximum = 50;

// Breed for the animal itself only, colour and registration everywhere, no custom field, and the
// great-great-grandparents in the one-line form.
inline const QString kDefaultFieldChoices = QStringLiteral("10000111111111100000000000000000000000000000001");
inline const QString kDefaultFieldOrder = QStringLiteral("123456789");

// The detail pieces as numbered in a field order: 1 breed, 2 colour, 3 registration, 4 to 9 custom
// fields 1 to 6 (piece p is field p - 1).
using FieldOrderEntries = std::array<int, kFieldOrderLength + 1>; // entries 1..9; entry 0 unused

class DisplayOptions {
public:
    DisplayOptions() { reset(); }

    std::array<int, kPrintOptionCount> printOptions{};
    // The field order text as typed (at most nine characters once checked; may be empty or hold
    // other characters, which then show nothing from that place on).
    QString fieldOrder;
    // The line length at which the certificate texts are wrapped (0 to 50).
    int wrapWidth = kDefaultWrapWidth;
    // Whether the notes are drawn on the page. Not part of a layout.
    bool showNotes = false;

    // The designer's reset: default options, plain field order, line length 45, notes off.
    void reset();

    // printOptions(index); 0 for an index outside 0..46.
    int option(int index) const;
    // Whether piece p (1..9) shows in box column c (0..4).
    bool showsPiece(int piece, int column) const;
    // Whether box column c is written in the one-line form (only columns 3 and 4 have the switch).
    bool oneLine(int column) const;

    // The 47 digits a layout stores.
    QString fieldChoices() const;
    // Loads the options from a layout's digits: character k is option k; "1" is on, anything else
    // (and a missing character) off.
    void setFieldChoices(const QString& digits);

    // The field order read as the text builders use it: entry p (1..9) is the piece written p-th,
    // 0 for nothing. Reading stops at the first missing character or one that is no digit.
    FieldOrderEntries fieldOrderEntries() const;

    // The wrap width as the text builders read it (the slider's value within 0..50).
    int GetWrapWidth() const;
};

// The entries of a field order text (see DisplayOptions::fieldOrderEntries).
FieldOrderEntries FieldOrderEntriesOf(const QString& fieldOrder);

// The program's set: made in the reset state on first use and kept in app(), so it goes with the
// program-wide state (a test's fresh state starts a fresh set).
DisplayOptions& displayOptions();
