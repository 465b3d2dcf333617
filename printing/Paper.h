#pragma once

#include <QPageSize>
#include <QString>

// The paper of every printout follows the herd's country, never the desktop's language: Letter in
// the United States and Canada, A4 everywhere else (also with no herd open).
QPageSize PaperForCountry(const QString& country);
// The paper of the open herd (app().currentUser's country).
QPageSize HerdPaper();
