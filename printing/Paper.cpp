/*
 * Chooses the paper for printouts from a country name, which is trimmed and compared ignoring
 * letter case.
 */
#include "printing/Paper.h"

#include "core/AppState.h"
#include "core/User.h"

QPageSize PaperForCountry(const QString& country)
{
    const QString c = country.trimmed();
    const bool letter = c.compare(QLatin1String("United States"), Qt::CaseInsensitive) == 0
                        || c.compare(QLatin1String("Canada"), Qt::CaseInsensitive) == 0;
    return QPageSize(letter ? QPageSize::Letter : QPageSize::A4);
}

QPageSize HerdPaper()
{
    // With no user open the country is empty, and that gives A4.
    return PaperForCountry(app().currentUser ? app().currentUser->Country : QString());
}
