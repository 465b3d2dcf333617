#pragma once

#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>

// Reading a printout back with poppler's tools.

struct PdfWord {
    int page = 0;     // from 1
    double x = 0;     // left edge in twips from the page's left edge
    double y = 0;     // top in twips from the page's top
    QString text;
    double right = 0; // right edge in twips
    double bottom = 0; // bottom edge in twips
};

// The text of every page (pdftotext -layout); fails the test when the tool fails.
QString PdfText(const QString& pdfPath);
// Every word with its place (pdftotext -bbox).
QList<PdfWord> PdfWords(const QString& pdfPath);
int PdfPageCount(const QString& pdfPath);
// The first page's size in points (pdfinfo).
QSizeF PdfPageSize(const QString& pdfPath);
// One page rendered at dpi (pdftoppm), in grey unless grey is false.
QImage PdfPage(const QString& pdfPath, int page, int dpi, bool grey = true);
