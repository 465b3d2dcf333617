/*
 * Handles the print designer's display options: resetting the field choices, checking the field
 * order text the user types, and warning when too many fields are ticked for the outer
 * generations. The two text checks work as a pair, with CheckFieldOrderText showing its error box
 * whenever FieldOrderAccepted fails. FieldCountCrowded holds the crowding rule alone, so it can be
 * tested without a box, while checkFieldCount wraps it with the hint.
 */
#include "printing/DisplayOptions.h"

#include "core/Prompt.h"

#include <QStringList>

void ResetPrintOptions()
{
    displayOptions().setFieldChoices(kDefaultFieldChoices);
}

bool FieldOrderAccepted(const QString& text)
{
    // A text that is empty or longer than kFieldOrderLength is rejected before its characters are
    // looked at.
    if (text.isEmpty() || text.size() > kFieldOrderLength)
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

FieldOrderCheck CheckFieldOrderText(const QString& text)
{
    if (FieldOrderAccepted(text))
        return {text, true};
    MsgBox(QStringLiteral("Please enter only numeric values 1 to 9 in the order you want your fields to appear.\r\n"
                          "Note: Only items checked in the fied boxes will appear for each generation."),
           Prompt::Buttons::Ok, Prompt::Icon::None, QStringLiteral("Error"));
    // Only a text that is too long changes here; refresh is false, so the preview is not redrawn
    // from a rejected order.
    return {text.left(kFieldOrderLength), false};
}

bool FieldCountCrowded(const std::array<int, kPrintOptionCount>& options, int orientation)
{
    // If the one-line form is on in either outer column, no count of ticked fields counts as
    // crowded.
    if (options[kOneLineColumn3Option] != 0 || options[kOneLineColumn4Option] != 0)
        return false;
    if (orientation != 1 && orientation != 2)
        return false;
    int column3 = 0;
    int column4 = 0;
    // Options are stored five to a field and indexed field * 5 + column, so field 2's column 4
    // flag is options[14].
    for (int field = 0; field < kPrintFieldCount; ++field) {
        column3 += options[field * 5 + 3] == 1 ? 1 : 0;
        column4 += options[field * 5 + 4] == 1 ? 1 : 0;
    }
    return column4 >= 3 || column3 >= 4;
}

bool checkFieldCount(const std::array<int, kPrintOptionCount>& options, int orientation)
{
    if (!FieldCountCrowded(options, orientation))
        return false;
    // The text says "Landscape" for a half page too.
    const QStringList lines{
        QStringLiteral("You may have selected too many fields to display all information in the pedigree for Generations 3 and 4"),
        QStringLiteral("in Landscape orientation."),
        QString(),
        QStringLiteral("Solutions:"),
        QStringLiteral("Click 'Layout' and choose Portrait orientation."),
        QStringLiteral("Click 'Fields' and choose less fields in generations 3 and 4."),
        QStringLiteral("Click 'Fields' and check the HIDE FIELD TITLES options."),
        QStringLiteral("Try smaller fonts sizes or click Drag then right click on text and edit."),
    };
    MsgBox(lines.join(QStringLiteral("\r\n")), Prompt::Buttons::Ok, Prompt::Icon::Information, QStringLiteral("Hint"));
    return true;
}
