#include "printing/ui/PrinterChooser.h"

#include "core/OwnFile.h"
#include "core/AppState.h"
#include "core/Prompt.h"
#include "core/TextUtils.h"
#include "core/ui/CutTexts.h"
#include "core/ui/EventHook.h"
#include "core/ui/FileChooser.h"
#include "core/ui/WindowKeys.h"
#include "printing/Paper.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QSettings>
#include <QUrl>
#include <QVBoxLayout>
#include <optional>

namespace {

std::optional<PrinterChoice>& chosenPrinter()
{
    static std::optional<PrinterChoice> choice;
    return choice;
}

QString linkAddress(const QString& key)
{
    const QSettings settings(ProgramSettingsPath(), QSettings::IniFormat);
    return settings.value(QStringLiteral("Links/") + key).toString().trimmed();
}

// Web pages only: a setting must not open a local program or file.
void openWebLink(const QString& address)
{
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
        app().opener().openUrl(url);
}

QLabel* linkLabel(QWidget* parent, const QString& name, const QString& caption, const QString& tip,
                  const QString& address)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setText(caption);
    label->setToolTip(tip);
    label->setCursor(Qt::PointingHandCursor);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0xFF));
    label->setPalette(pal);
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    label->setVisible(!address.isEmpty());
    return label;
}


} // namespace

SystemPrinters ListSystemPrinters()
{
    if (readSystemPrinters)
        return readSystemPrinters();
    return {QPrinterInfo::availablePrinterNames(), QPrinterInfo::defaultPrinterName()};
}

PrinterChoice CurrentPrinter()
{
    if (chosenPrinter())
        return *chosenPrinter();
    const SystemPrinters printers = ListSystemPrinters();
    if (!printers.defaultName.isEmpty() && printers.names.contains(printers.defaultName))
        return {false, printers.defaultName};
    return {};
}

void SetCurrentPrinter(const PrinterChoice& choice)
{
    chosenPrinter() = choice;
}

void ForgetCurrentPrinter()
{
    chosenPrinter().reset();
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
    CancelPrint = true;
    const PrinterChoice current = CurrentPrinter();
    const SystemPrinters printers = ListSystemPrinters();
    m_names = printers.names;
    int selected = -1;
    for (int i = 0; i < m_names.size(); ++i) {
        auto* item = new QListWidgetItem(m_names[i], lstPrinters);
        item->setData(Qt::UserRole, i);
        // Two printers of one name: the last of them is the one selected.
        if (!current.pdf && m_names[i] == current.name)
            selected = i;
    }
    auto* pdf = new QListWidgetItem(kPdfFileEntry, lstPrinters);
    pdf->setData(Qt::UserRole, -1);
    if (current.pdf)
        selected = lstPrinters->count() - 1;
    lstPrinters->setCurrentRow(selected >= 0 ? selected : 0);
}

void frmPrinterList::cmdPrint_Click()
{
    const QListWidgetItem* item = lstPrinters->currentItem();
    if (!item)
        return;
    const int index = item->data(Qt::UserRole).toInt();
    if (index >= 0 && index < m_names.size())
        SetCurrentPrinter({false, m_names[index]});
    else
        SetCurrentPrinter({});
    CancelPrint = false;
    accept();
}

void frmPrinterList::cmdCancel_Click()
{
    reject();
}

void frmPrinterList::reject()
{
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
        const QPageSize size = QPrinterInfo::printerInfo(printer.name).defaultPageSize();
        if (size.isValid())
            return size;
    }
    return HerdPaper();
}

PrintOutput::PrintOutput(std::unique_ptr<QSaveFile> file, std::unique_ptr<QPagedPaintDevice> device)
    : m_file(std::move(file)), m_device(std::move(device)), m_pdf(m_file != nullptr)
{
}

PrintOutput::~PrintOutput()
{
    m_device.reset();
    if (m_file)
        m_file->cancelWriting(); // not finished: the part written goes
}

bool PrintOutput::finish()
{
    if (!m_file)
        return true;
    m_device.reset(); // the writer has nothing more to say
    const bool ok = m_file->commit();
    m_file.reset();
    return ok;
}

void ReportPrintFailure(bool pdf)
{
    MsgBox(QStringLiteral("The printout could not be made") +
               (pdf ? QStringLiteral(": the file cannot be written.") : QStringLiteral(".")),
           Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Print"));
}

std::unique_ptr<PrintOutput> OpenCurrentPrinter(QWidget* parent, const QString& suggestedName)
{
    const PrinterChoice choice = CurrentPrinter();
    if (!choice.pdf) {
        auto printer = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(choice.name), QPrinter::HighResolution);
        printer->setDocName(suggestedName);
        printer->setPageSize(CurrentPrinterPaper());
        return std::make_unique<PrintOutput>(nullptr, std::move(printer));
    }
    // An animal's name of 255 letters outside ASCII is more than the system's 255 bytes.
    QString base = SuggestedFileName(suggestedName, 255 - 4);
    if (base.isEmpty())
        base = QStringLiteral("Printout");
    QString path = fileChooser().saveFile(parent, QStringLiteral("Save the printout as"),
                                          app().dataFolder + base + QStringLiteral(".pdf"),
                                          QStringLiteral("PDF files (*.pdf)"));
    if (path.isEmpty())
        return nullptr;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    auto file = std::make_unique<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly)) {
        ReportPrintFailure(true);
        return nullptr;
    }
    auto writer = std::make_unique<QPdfWriter>(file.get());
    writer->setCreator(QStringLiteral("Brevalon"));
    writer->setTitle(suggestedName);
    writer->setPageSize(CurrentPrinterPaper());
    // A printer's unprintable border, so that rows continued on a new page do not touch its edge.
    writer->setPageMargins(QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch);
    return std::make_unique<PrintOutput>(std::move(file), std::move(writer));
}
