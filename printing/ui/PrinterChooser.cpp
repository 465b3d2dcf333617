/*
 * Keeps the program's current printer, shows the chooser that sets it, and opens, finishes and
 * reports printouts on it, asking CUPS directly about each queue's state. The choice lives in a
 * static optional; while it is unset, CurrentPrinter falls back to the system default, or to the
 * PDF entry when there is no listed default. A printout runs ChoosePrinter, then
 * OpenCurrentPrinter, which builds and opens a PrintOutput, then painting on device(), then
 * finish(); failures go to ReportPrintFailure. For a PDF file, PrintOutput writes through a Sink
 * into a SaveFile that is committed only on success and cancelled otherwise.
 */
#include "printing/ui/PrinterChooser.h"

#include "core/ui/Colours.h"
#include "core/DesktopOpener.h"
#include "core/OwnFile.h"
#include "core/Leftovers.h"
#include "core/WriteFailure.h"
#include "core/AppState.h"
#include "core/Prompt.h"
#include "core/TextUtils.h"
#include "core/ui/CutTexts.h"
#include "core/ui/EventHook.h"
#include "core/ui/FileChooser.h"
#include "core/ui/WindowKeys.h"
#include "printing/Paper.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSettings>
#include <QUrl>
#include <QVBoxLayout>
#include <cerrno>
#include <cstring>
#include <cups/cups.h>
#include <optional>

namespace {

std::optional<PrinterChoice>& chosenPrinter()
{
    // Unset until Print is pressed or SetCurrentPrinter is called; ForgetCurrentPrinter unsets it
    // again.
    static std::optional<PrinterChoice> choice;
    return choice;
}

QString linkAddress(const QString& key)
{
    // Read from the program's ini file on each call, so a changed setting counts at the next call.
    const QSettings settings(ProgramSettingsPath(), QSettings::IniFormat);
    return settings.value(QStringLiteral("Links/") + key).toString().trimmed();
}

// Web pages only: a setting must not open a local program or file.
void openWebLink(const QString& address)
{
    OpenWebPageForUser(address);
}

QLabel* linkLabel(QWidget* parent, const QString& name, const QString& caption, const QString& tip,
                  const QString& address)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setText(caption);
    label->setToolTip(tip);
    label->setCursor(Qt::PointingHandCursor);
    SetTextColour(label, QColor(0x00, 0x00, 0xFF));
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    // A link with no address in the settings stays hidden.
    label->setVisible(!address.isEmpty());
    return label;
}


// The print system's answer in the user's words.
QString printSystemAnswer(ipp_status_t status)
{
    switch (status) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        return QStringLiteral("it is not accepting jobs.");
    case IPP_STATUS_ERROR_NOT_FOUND:
        return QStringLiteral("it is no longer on this computer's list of printers.");
    default: {
        // Any other status falls back to CUPS's own text for its last error.
        const QString said = QString::fromLocal8Bit(cupsLastErrorString()).trimmed();
        return said.isEmpty() ? QStringLiteral("the print system did not say why.")
                              : QStringLiteral("the print system answered: ") + said;
    }
    }
}

// Why the print system would not take a job for the printer now; "" when it would.
QString queueRefusal(const QString& name)
{
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.toLocal8Bit().constData(), nullptr);
    if (!dest) {
        const ipp_status_t status = cupsLastError();
        // A null dest with a success status (at most IPP_STATUS_OK_EVENTS_COMPLETE) means the name
        // was simply not found, so it is worded as not found rather than left without a reason.
        return printSystemAnswer(status <= IPP_STATUS_OK_EVENTS_COMPLETE ? IPP_STATUS_ERROR_NOT_FOUND : status);
    }
    const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    // Only an explicit "false" refuses; a missing option counts as accepting.
    const bool refuses = accepting && std::strcmp(accepting, "false") == 0;
    // The dest from cupsGetNamedDest belongs to this function and is freed once read.
    cupsFreeDests(1, dest);
    return refuses ? printSystemAnswer(IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS) : QString();
}

// How a queue stands: refusing jobs, or taking them only to hold them (paused by the user, or by
// the print system after a job failed; or its printer out of reach).
enum class QueueState { Prints, Refuses, Paused, OutOfReach, Unknown };

QueueState queueState(const QString& name)
{
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.toLocal8Bit().constData(), nullptr);
    // Unknown when CUPS does not know the name; both callers treat it like Prints.
    if (!dest)
        return QueueState::Unknown;
    const auto option = [dest](const char* key) {
        const char* value = cupsGetOption(key, dest->num_options, dest->options);
        return QString::fromUtf8(value ? value : "");
    };
    const QStringList reasons = option("printer-state-reasons").split(QLatin1Char(','));
    // Order of precedence: refusing wins over stopped, which wins over an unreachable device; a
    // queue matching none prints.
    QueueState state = QueueState::Prints;
    if (option("printer-is-accepting-jobs") == QLatin1String("false"))
        state = QueueState::Refuses;
    else if (option("printer-state").toInt() == IPP_PSTATE_STOPPED)
        state = QueueState::Paused;
    else if (reasons.contains(QStringLiteral("connecting-to-device")) || reasons.contains(QStringLiteral("offline-report")))
        state = QueueState::OutOfReach;
    cupsFreeDests(1, dest);
    return state;
}

// Where the printout now waits, in the user's words; "" when the queue prints it.
QString printoutWaiting(const QString& name)
{
    const QString waits = QStringLiteral("The printout waits in the queue of the printer ") + name;
    switch (queueState(name)) {
    case QueueState::Paused:
        return waits + QStringLiteral(", which is paused: it prints once the queue is started again (in the "
                                      "printer settings of this computer).");
    case QueueState::OutOfReach:
        return waits + QStringLiteral(", which cannot reach the printer now: it prints once the printer answers.");
    default:
        return {};
    }
}

} // namespace

SystemPrinters ListSystemPrinters()
{
    // A test-installed reader replaces Qt's printer list.
    if (readSystemPrinters)
        return readSystemPrinters();
    return {QPrinterInfo::availablePrinterNames(), QPrinterInfo::defaultPrinterName()};
}

PrinterChoice CurrentPrinter()
{
    if (chosenPrinter())
        return *chosenPrinter();
    const SystemPrinters printers = ListSystemPrinters();
    // A default that is empty or not in the list leaves the default PrinterChoice, whose pdf is
    // true: the PDF entry.
    if (!printers.defaultName.isEmpty() && printers.names.contains(printers.defaultName))
        return {false, printers.defaultName};
    return {};
}

PrinterChanges& PrinterChanges::instance()
{
    static PrinterChanges changes;
    return changes;
}

void SetCurrentPrinter(const PrinterChoice& choice)
{
    // Compared with the effective printer, not the stored choice, so choosing the printer that
    // already was the default emits nothing.
    const PrinterChoice before = CurrentPrinter();
    chosenPrinter() = choice;
    if (!(before == choice))
        Q_EMIT PrinterChanges::instance().currentPrinterChanged();
}

void ForgetCurrentPrinter()
{
    const PrinterChoice before = CurrentPrinter();
    chosenPrinter().reset();
    // Emits only when dropping the choice changes the effective printer; forgetting a choice that
    // equals the default emits nothing.
    if (!(before == CurrentPrinter()))
        Q_EMIT PrinterChanges::instance().currentPrinterChanged();
}

frmPrinterList::frmPrinterList()
{
    setObjectName(QStringLiteral("frmPrinterList"));
    KeepAcrossHerds(this); // the printers are the program's, not a herd's
    setWindowTitle(QStringLiteral("Print"));
    setModal(true);

    lblPrintChoice = new QLabel(QStringLiteral("Please choose a printer or file maker:"), this);
    lblPrintChoice->setObjectName(QStringLiteral("lblPrintChoice"));
    lstPrinters = new QListWidget(this);
    lstPrinters->setObjectName(QStringLiteral("lstPrinters"));
    CutTextsInMiddle(lstPrinters);
    cmdPrint = new QPushButton(QStringLiteral("Print"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdPrint->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    lblGetPdf995 = linkLabel(this, QStringLiteral("lblGetPdf995"), QStringLiteral("Get a free PDF file maker"),
                             QStringLiteral("To store or email this printout install this pdf file maker first"),
                             linkAddress(QStringLiteral("PDF Maker")));
    lblGetAcrobat = linkLabel(this, QStringLiteral("lblGetAcrobat"), QStringLiteral("Get a free PDF reader"),
                              QStringLiteral("To read pdf files you need a PDF reader"),
                              linkAddress(QStringLiteral("PDF Reader")));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblPrintChoice);
    layout->addWidget(lstPrinters);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);
    layout->addWidget(lblGetPdf995);
    layout->addWidget(lblGetAcrobat);
    resize(360, 260);

    connect(cmdPrint, &QPushButton::clicked, this, &frmPrinterList::cmdPrint_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPrinterList::cmdCancel_Click);
    connect(lstPrinters, &QListWidget::itemDoubleClicked, this, &frmPrinterList::cmdPrint_Click);
    OpenRowsByKeys(lstPrinters, [this] { cmdPrint_Click(); });
    OnClick(lblGetPdf995, [this] { lblGetPdf995_Click(); });
    OnClick(lblGetAcrobat, [this] { lblGetAcrobat_Click(); });
}

void frmPrinterList::load()
{
    // Reset on each loading, so leaving the window any way other than Print reads as cancel.
    CancelPrint = true;
    const PrinterChoice current = CurrentPrinter();
    const SystemPrinters printers = ListSystemPrinters();
    m_names = printers.names;
    int selected = -1;
    for (int i = 0; i < m_names.size(); ++i) {
        // A queue that refuses or holds jobs is named as such.
        QString shown = m_names[i];
        switch (queueState(m_names[i])) {
        case QueueState::Refuses: shown += QStringLiteral(" (not accepting jobs)"); break;
        case QueueState::Paused: shown += QStringLiteral(" (paused)"); break;
        case QueueState::OutOfReach: shown += QStringLiteral(" (cannot be reached)"); break;
        default: break;
        }
        auto* item = new QListWidgetItem(shown, lstPrinters);
        // The data is the index into m_names, not the shown text, which may carry a state suffix.
        item->setData(Qt::UserRole, i);
        // Two printers of one name: the last of them is the one selected.
        if (!current.pdf && m_names[i] == current.name)
            selected = i;
    }
    auto* pdf = new QListWidgetItem(kPdfFileEntry, lstPrinters);
    pdf->setData(Qt::UserRole, -1);
    // The PDF entry is appended after the printers, so it is the last row.
    if (current.pdf)
        selected = lstPrinters->count() - 1;
    // Falls back to the first row when the current printer is no longer listed.
    lstPrinters->setCurrentRow(selected >= 0 ? selected : 0);
}

void frmPrinterList::cmdPrint_Click()
{
    const QListWidgetItem* item = lstPrinters->currentItem();
    if (!item)
        return;
    const int index = item->data(Qt::UserRole).toInt();
    // Any index outside m_names, such as the PDF entry's -1, chooses the PDF entry.
    if (index >= 0 && index < m_names.size())
        SetCurrentPrinter({false, m_names[index]});
    else
        SetCurrentPrinter({});
    // Set before accept(), so ChoosePrinter reads the answer once exec() returns.
    CancelPrint = false;
    accept();
}

void frmPrinterList::cmdCancel_Click()
{
    reject();
}

void frmPrinterList::reject()
{
    // QDialog routes Escape and closing the window through reject(), so they count as cancel too.
    CancelPrint = true;
    QDialog::reject();
}

void frmPrinterList::lblGetPdf995_Click()
{
    openWebLink(linkAddress(QStringLiteral("PDF Maker")));
}

void frmPrinterList::lblGetAcrobat_Click()
{
    openWebLink(linkAddress(QStringLiteral("PDF Reader")));
}

bool ChoosePrinter()
{
    // Set before showing, so every way out other than Print answers false.
    frmPrinterList::CancelPrint = true;
    frmPrinterList* chooser = frmPrinterList::instance();
    CentreOnScreen(chooser);
    chooser->exec();
    return !frmPrinterList::CancelPrint;
}

QPageSize CurrentPrinterPaper()
{
    const PrinterChoice printer = CurrentPrinter();
    if (!printer.pdf) {
        // A default paper that is not valid, as for an unknown name, falls to the herd's paper.
        const QPageSize size = QPrinterInfo::printerInfo(printer.name).defaultPageSize();
        if (size.isValid())
            return size;
    }
    return HerdPaper();
}

QMarginsF CurrentPrinterMargins()
{
    // Asked for every preview: measured once for each printer chosen.
    static std::optional<PrinterChoice> measuredOn;
    static QMarginsF margins;
    const PrinterChoice current = CurrentPrinter();
    if (current.pdf)
        return {};
    // An unset optional never equals a value, so the first call always measures.
    if (measuredOn != current) {
        // Cleared first, so a printer Qt cannot find gives no margins rather than the last
        // printer's.
        margins = {};
        if (const QPrinterInfo info = QPrinterInfo::printerInfo(current.name); !info.isNull()) {
            QPrinter printer(info, QPrinter::HighResolution);
            printer.setPageSize(CurrentPrinterPaper());
            const QPageLayout layout = printer.pageLayout();
            if (layout.fullRect().width() > 0)
                margins = layout.minimumMargins() * (layout.fullRect(QPageLayout::Point).width() / layout.fullRect().width() * 20);
        }
        measuredOn = current;
    }
    return margins;
}

// Passes the writer's bytes on to the file and keeps the first write that did not go whole:
// QPdfWriter does not look at what its writes return, and a disk filling up cuts a write short
// without calling it an error.
class PrintOutput::Sink : public QIODevice {
public:
    // Opened unbuffered at once, so each write reaches writeData and is checked when it happens.
    explicit Sink(SaveFile& file) : m_file(file) { QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    bool failed() const { return m_failed; }
    int failure() const { return m_errno; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        // After the first short write every later one fails too, so the file never goes on past a
        // gap.
        if (m_failed)
            return -1;
        // Cleared so that a short write that sets no errno leaves 0, which failure() reports as no
        // number given.
        errno = 0;
        if (m_file.write(data, size) != size) {
            m_failed = true;
            m_errno = errno;
            return -1;
        }
        return size;
    }

private:
    SaveFile& m_file;
    bool m_failed = false;
    int m_errno = 0;
};

PrintOutput::PrintOutput(std::unique_ptr<QPagedPaintDevice> printer, const QString& printerName)
    : m_device(std::move(printer)), m_printerName(printerName)
{
}

PrintOutput::PrintOutput(const QString& path)
    : m_path(path), m_file(std::make_unique<SaveFile>(path)), m_pdf(true)
{
}

PrintOutput::~PrintOutput()
{
    // Writer and sink go before the file is cancelled, so nothing still writes to a file being
    // dropped.
    m_device.reset();
    m_sink.reset();
    // finish() resets m_file, so this cancels only a PDF printout that was never finished.
    if (m_file)
        m_file->cancelWriting(); // not finished: the part written goes
}

bool PrintOutput::open()
{
    if (!m_file) {
        // A printer output only checks the queue; a null m_device means Qt had no printer of that
        // name, reported as not found.
        m_refusal = queueRefusal(m_printerName);
        if (m_refusal.isEmpty() && !m_device)
            m_refusal = printSystemAnswer(IPP_STATUS_ERROR_NOT_FOUND);
        return m_refusal.isEmpty();
    }
    errno = 0;
    // errno is kept for failure(); the writer is built only once the file is open.
    if (!m_file->open(QIODevice::WriteOnly)) {
        m_errno = errno;
        return false;
    }
    m_sink = std::make_unique<Sink>(*m_file);
    // The writer writes into m_sink, which passes each write on to m_file.
    m_device = std::make_unique<QPdfWriter>(m_sink.get());
    return true;
}

bool PrintOutput::finish()
{
    if (!m_file) {
        // Qt hands the job to the print system when its painting ends and keeps the answer to
        // itself: the print system's last answer on this thread is that answer.
        const auto* printer = dynamic_cast<const QPrinter*>(m_device.get());
        // An error or abort that Qt saw takes precedence over the CUPS status.
        if (printer && (printer->printerState() == QPrinter::Error || printer->printerState() == QPrinter::Aborted))
            m_refusal = QStringLiteral("it reported an error.");
        else if (const ipp_status_t status = cupsLastError(); status > IPP_STATUS_OK_EVENTS_COMPLETE)
            m_refusal = printSystemAnswer(status);
        if (!m_refusal.isEmpty())
            return false;
        // A job the queue took but holds still counts as printed; the user is only told where it
        // waits.
        if (const QString waiting = printoutWaiting(m_printerName); !waiting.isEmpty())
            MsgBox(waiting, Prompt::Buttons::Ok, Prompt::Icon::Information, QStringLiteral("Print"));
        return true;
    }
    m_device.reset(); // the writer has nothing more to say
    bool ok = !m_sink->failed();
    // Taken even when ok; a failing commit below replaces it with its own errno.
    m_errno = m_sink->failure();
    if (ok) {
        errno = 0;
        ok = m_file->commit();
        if (!ok)
            m_errno = errno;
    }
    // A failed commit is cancelled too, so no partial file stays beside the target.
    if (!ok)
        m_file->cancelWriting();
    m_sink.reset();
    // Reset here, so the destructor has nothing left to cancel.
    m_file.reset();
    return ok;
}

namespace {

// The printout's file in the user's words, and why it could not be written.
QString pdfFailureText(const PrintOutput& out)
{
    const QFileInfo target(out.path());
    const QFileInfo folder(target.absolutePath());
    QString cause;
    // Causes are checked from the folder down, before falling back to the text for the error
    // number.
    if (!folder.exists())
        cause = QStringLiteral("the folder it was to go in does not exist.");
    else if (!folder.isDir())
        cause = QDir::toNativeSeparators(folder.absoluteFilePath()) + QStringLiteral(" is a file, not a folder.");
    else if (target.isDir())
        cause = QStringLiteral("a folder of that name is in the way.");
    else
        cause = WriteCauseText(WriteCauseOf(out.path(), out.failure()));
    QString text = QStringLiteral("The printout could not be made: the file ") +
                   QDir::toNativeSeparators(target.absoluteFilePath()) + QStringLiteral(" cannot be written:\r\n") + cause;
    // An existing file at the target is untouched, since the failed write was never committed over
    // it.
    if (target.isFile())
        text += QStringLiteral("\r\nThe earlier file of that name is kept as it was.");
    return text;
}

} // namespace

void ReportPrintFailure(const PrintOutput& out)
{
    QString text = QStringLiteral("The printout could not be made.");
    // A PDF failure always gets the file's text; a printer with no refusal gets only the plain
    // first sentence.
    if (out.isPdf())
        text = pdfFailureText(out);
    else if (!out.refusal().isEmpty())
        text = QStringLiteral("The printout could not be made: the printer ") + out.printerName() +
               QStringLiteral(" did not take it:\r\n") + out.refusal() + QStringLiteral("\r\nNothing was printed.");
    MsgBox(text,
           Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Print"));
}

std::unique_ptr<PrintOutput> OpenCurrentPrinter(QWidget* parent, const QString& suggestedName)
{
    const PrinterChoice choice = CurrentPrinter();
    if (!choice.pdf) {
        // A printer that has gone: Qt would print on the default one instead.
        const QPrinterInfo info = QPrinterInfo::printerInfo(choice.name);
        // No QPrinter is built for an unknown name; open() then reports it not found instead of
        // printing elsewhere.
        auto printer = info.isNull() ? nullptr : std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        if (printer) {
            printer->setDocName(suggestedName);
            printer->setPageSize(CurrentPrinterPaper());
        }
        auto out = std::make_unique<PrintOutput>(std::move(printer), choice.name);
        if (!out->open()) {
            ReportPrintFailure(*out);
            return nullptr;
        }
        return out;
    }
    // An animal's name of 255 letters outside ASCII is more than the system's 255 bytes.
    QString base = SuggestedFileName(suggestedName, 255 - 4);
    // A title that yields no usable file name falls back to "Printout".
    if (base.isEmpty())
        base = QStringLiteral("Printout");
    QString path = fileChooser().saveFile(parent, QStringLiteral("Save the printout as"),
                                          app().dataFolder + base + QStringLiteral(".pdf"),
                                          QStringLiteral("PDF files (*.pdf)"));
    // An empty path means the user cancelled the save dialog; nothing is reported.
    if (path.isEmpty())
        return nullptr;
    // A name typed without an extension gets ".pdf"; a name with another extension is kept as
    // typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    auto out = std::make_unique<PrintOutput>(path);
    if (!out->open()) {
        ReportPrintFailure(*out);
        return nullptr;
    }
    // open() built a QPdfWriter for a path-made output, so this cast matches the device.
    auto& writer = static_cast<QPdfWriter&>(out->device());
    writer.setCreator(QStringLiteral("Brevalon"));
    writer.setTitle(suggestedName);
    // The same paper as any printout on the current choice: for the PDF entry, the herd's paper.
    writer.setPageSize(CurrentPrinterPaper());
    // A printer's unprintable border, so that rows continued on a new page do not touch its edge.
    writer.setPageMargins(QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch);
    return out;
}
