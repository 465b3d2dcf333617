#pragma once

#include "core/ui/Form.h"

#include <QDialog>
#include <QMarginsF>
#include <QPageSize>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <functional>
#include <memory>

class QPagedPaintDevice;
class SaveFile;

// The one current printer of the program, shared by every print: a system printer by its name, or
// the "PDF file" entry, which asks for a file name when a printout starts. Until the user chooses,
// it is the system's default printer, or the PDF entry when there is none.
struct PrinterChoice {
    bool pdf = true;
    QString name; // the system printer's name; empty for the PDF entry

    bool operator==(const PrinterChoice&) const = default;
};
PrinterChoice CurrentPrinter();

// Tells when the current printer (and with it perhaps its paper) changes.
class PrinterChanges : public QObject {
    Q_OBJECT
public:
    static PrinterChanges& instance();
Q_SIGNALS:
    void currentPrinterChanged();
};
void SetCurrentPrinter(const PrinterChoice& choice);
// Back to the system's default, as at the start of a run.
void ForgetCurrentPrinter();

// The system's printers: their names in the system's order and the default one's name. Tests
// replace the reader.
struct SystemPrinters {
    QStringList names;
    QString defaultName;
};
inline std::function<SystemPrinters()> readSystemPrinters;
SystemPrinters ListSystemPrinters();

inline const QString kPdfFileEntry = QStringLiteral("PDF file");

// The printer chooser "Print": every system printer, then "PDF file". Shown modally before anything
// is printed; Print makes the selected entry the current printer, Cancel (and closing the window by
// any other way) leaves it as it was and prints nothing.
class frmPrinterList : public Form<QDialog, frmPrinterList> {
    Q_OBJECT
public:
    frmPrinterList();

    QLabel* lblPrintChoice;
    QListWidget* lstPrinters; // item data: the index in the system's list, -1 for the PDF entry
    QPushButton* cmdPrint;
    QPushButton* cmdCancel;
    QLabel* lblGetPdf995;     // a free PDF file maker's page (setting "Links/PDF Maker"), hidden without one
    QLabel* lblGetAcrobat;    // a free PDF reader's page (setting "Links/PDF Reader"), hidden without one

    // The answer of the last showing: true unless Print was chosen.
    static inline bool CancelPrint = true;

    void cmdPrint_Click();
    void cmdCancel_Click();
    void lblGetPdf995_Click();
    void lblGetAcrobat_Click();

protected:
    void load() override;
    void reject() override;

private:
    QStringList m_names;
};

// Shows the chooser modally; true when the user chose Print.
bool ChoosePrinter();

// The paper of the current printer: the system printer's own, or for the PDF entry (and a printer
// that names none) the herd's paper.
QPageSize CurrentPrinterPaper();
// What the current printer cannot print along its paper's edges, in twips; none for the PDF entry.
QMarginsF CurrentPrinterMargins();

// One printout on the current printer. A PDF file is written beside its final name, every write
// and the final flush checked, and put in place only when it is whole on disk, so a failed
// printout leaves no part of a file behind and an earlier file of that name as it was.
class PrintOutput {
public:
    // A system printer's printout, on the printer of that name.
    PrintOutput(std::unique_ptr<QPagedPaintDevice> printer, const QString& printerName);
    // A PDF file's, to be written to path; open() says whether it can be.
    explicit PrintOutput(const QString& path);
    ~PrintOutput();

    // For a PDF file, whether it can be written; for a system printer, whether the print system
    // still has the printer and it takes jobs.
    bool open();
    // Painting not yet begun, paper and document name set.
    QPagedPaintDevice& device() { return *m_device; }
    bool isPdf() const { return m_pdf; }
    // Ends the printout once its painting has ended: the PDF file takes its name, or the printer
    // is asked whether it took the job. False when it cannot (nothing is then left) or did not.
    // A job the printer's queue took only to hold it (paused, or its printer out of reach) is said.
    bool finish();
    // Why the PDF file could not be written: the system's error number, 0 when none was given.
    int failure() const { return m_errno; }
    const QString& path() const { return m_path; }
    // A system printer's name, and why it did not take the job ("" when it did or was not asked).
    const QString& printerName() const { return m_printerName; }
    const QString& refusal() const { return m_refusal; }

private:
    class Sink;
    QString m_path;
    std::unique_ptr<SaveFile> m_file; // declared first: the writer goes before its file
    std::unique_ptr<Sink> m_sink;
    std::unique_ptr<QPagedPaintDevice> m_device;
    bool m_pdf = false;
    int m_errno = 0;
    QString m_printerName;
    QString m_refusal;
};

// Opens a printout on the current printer: the system printer, or for the PDF entry a PDF file
// whose name the user gives (FileChooser) as the printout's title suggests. nullptr when the user
// cancels the file name, or when the file cannot be made or the printer is gone or takes no jobs
// (that is reported, see ReportPrintFailure). A printer that is gone is never replaced by another.
std::unique_ptr<PrintOutput> OpenCurrentPrinter(QWidget* parent, const QString& suggestedName);

// The box of a printout that could not be made, the same for every printout: for a PDF file, its
// name and the cause; for a printer, its name and why it did not take the job.
void ReportPrintFailure(const PrintOutput& out);
