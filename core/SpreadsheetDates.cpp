/*
 * Reads a trimmed cell: empty text gives a null date, then ReadSpreadsheetDate tries month-first
 * only when the short format is "MM/dd/yyyy", else TypedDate decides.
 */
#include "core/SpreadsheetDates.h"

#include "core/AppState.h"
#include "core/DateDigits.h"
#include "core/Dates.h"

QDate SpreadsheetDate(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QString format = ShortDateFormat();
    if (const std::optional<QDate> date =
            ReadSpreadsheetDate(trimmed, format == QLatin1String("MM/dd/yyyy"), app().clock().today()))
        return *date;
    return TypedDate(trimmed);
}
