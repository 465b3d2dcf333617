#pragma once

#include <QString>

class QTextDocument;
class QWidget;

// Prints a page the program shows (the home page's calendar or program information) the way every
// printout goes: the printer chooser first, then the current printer on its paper (a PDF file on
// the herd's paper). Cancel prints nothing; a printout that cannot be made is reported. True when
// printed.
bool PrintShownDocument(QWidget* parent, const QTextDocument& document, const QString& title);
