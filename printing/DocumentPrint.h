#pragma once

class QPagedPaintDevice;
class QTextDocument;

// Prints a text document (a page of the home page: the calendar, the program information) as one
// printout on a device whose painting has not begun, page after page over its paintable area, laid
// out as on a screen of 96 dpi. False when the device cannot be painted on or refuses a new page.
bool PrintDocumentOn(QPagedPaintDevice& device, const QTextDocument& document);
