/*
 * The contacts page: a list of contacts filtered by the category box, an Add button that opens the
 * contact editor empty, and a print button. Choosing a category lists it at once, while typed text
 * lists after a 150 ms pause. Both paths end in FillContactsPage, which rebuilds the columns and
 * rows from ContactLines and records the category it listed. Clicking a row reads its hidden id,
 * loads that contact and opens the editor on it. LoadContacts lists every contact and cancels any
 * typed filter still waiting.
 */
#include "herd/ui/ContactsPage.h"

#include "breeding/ui/HerdWidgets.h"
#include "core/AppState.h"
#include "core/Errors.h"
#include "core/HerdData.h"
#include "core/Logs.h"
#include "core/Platform.h"
#include "core/ui/DropDownComboBox.h"
#include "core/ui/ListColumns.h"
#include "core/ui/ListFill.h"
#include "core/ui/PlatformUi.h"
#include "herd/Contacts.h"
#include "herd/ui/frmContacts.h"
#include "printing/ui/ListPrint.h"

#include <QSignalBlocker>
#include <QStyle>

ContactsPage::ContactsPage(QWidget* parent) : TreePage(QStringLiteral("fmeContacts"), Background::Window, parent)
{
    cmdAddContact = PageButton(this, QStringLiteral("cmdAddContact"), QStringLiteral("Add Contact"), 120, 720);
    cmdAddContact->setIcon(QIcon(QStringLiteral(":/mainwindow/toolbar/add.png")));
    cmdPrintContacts =
        PageButton(this, QStringLiteral("cmdPrintContacts"), QStringLiteral("Print the contact list"), 510, 720);
    cmdPrintContacts->setIcon(QIcon(QStringLiteral(":/mainwindow/toolbar/preview.png")));

    lblFilter = named(new QLabel(QStringLiteral("Filter:")), QStringLiteral("lblFilter"), this, 1200, 810, 600, 255);
    cboCategoryFilter = named(new DropDownComboBox, QStringLiteral("cboCategoryFilter"), this, 1800, 750, 2700, 315);
    cboCategoryFilter->setEditable(true);
    cboCategoryFilter->setInsertPolicy(QComboBox::NoInsert);
    // This text is set before any signal is connected, so it lists nothing during construction.
    cboCategoryFilter->setEditText(kAllContacts);
    lblHint = named(new QLabel(QStringLiteral("Click on an entry to view details or edit. Click a column title to sort.")),
                    QStringLiteral("lblHint"), this, 4800, 810, 8000, 255);

    lstContacts = NewListView(this, QStringLiteral("lstContacts"));
    // FillContactsPage calls apply on this after every refill, so a chosen sort survives a new
    // filter.
    sorting = new ListSorting(lstContacts);

    connect(cmdAddContact, &QToolButton::clicked, this, [this] { cmdAddContact_Click(); });
    connect(cmdPrintContacts, &QToolButton::clicked, this, [this] { cmdPrintContacts_Click(); });
    // Typing and choosing an entry both change the text: each lists that category. A choice lists
    // at once; typed text once the keys pause, so that typing never waits for a long list.
    tmrFilter = new QTimer(this);
    tmrFilter->setObjectName(QStringLiteral("tmrFilter"));
    tmrFilter->setSingleShot(true);
    // Each keystroke restarts the timer, so the list refills only once the typing pauses for 150
    // ms.
    tmrFilter->setInterval(150);
    connect(tmrFilter, &QTimer::timeout, this, [this] { cboCategoryFilter_Change(); });
    connect(cboCategoryFilter, &QComboBox::editTextChanged, tmrFilter, qOverload<>(&QTimer::start));
    connect(cboCategoryFilter, &QComboBox::currentIndexChanged, this, [this] { cboCategoryFilter_Click(); });
    connect(cboCategoryFilter, &DropDownComboBox::dropDown, this, [this] { cboCategoryFilter_DropDown(); });
    OnListMouseUp(lstContacts, [this] { lstContacts_MouseUp(); });
}

void ContactsPage::LoadContacts()
{
    tmrFilter->stop(); // every contact, whatever is being typed
    FillContactsPage(QString());
}

void ContactsPage::cboCategoryFilter_Click()
{
    // After a choice the timer is stopped; if it fired, cboCategoryFilter_Change would find the
    // same text already listed.
    tmrFilter->stop();
    FillContactsPage(cboCategoryFilter->currentText());
}

void ContactsPage::cboCategoryFilter_Change()
{
    // Skips the refill when this text is already listed, for example when a chosen entry was
    // listed at once and the typed-text timer then fires on the same text.
    if (cboCategoryFilter->currentText() != m_listed)
        FillContactsPage(cboCategoryFilter->currentText());
}

namespace {

// Column 0 is the hidden ID that lstContacts_MouseUp reads back as the record id; these cases must
// match the header order in FillContactsPage.
QString contactCell(const ContactLine& c, int column)
{
    switch (column) {
    case 0:
        return QString::number(c.id);
    case 1:
        return c.name;
    case 2:
        return c.address;
    case 3:
        return c.phone;
    case 4:
        return c.email;
    case 5:
        return c.category;
    case 6:
        return c.notes;
    default:
        return {};
    }
}

using ContactRow = LineRow<ContactLine, contactCell>;

} // namespace

void ContactsPage::FillContactsPage(const QString& category)
{
    QList<ContactLine> lines;
    try {
        lines = ContactLines(category);
    } catch (const AppError& e) {
        // The list is left with its columns and no rows; the page goes on working.
        ReportError(e, QStringLiteral("Contacts: Error listing contacts "), QStringLiteral("Error"));
    }
    // Updates stay off while the list is rebuilt, so it is drawn only once.
    lstContacts->setUpdatesEnabled(false);
    SetListColumns(lstContacts, {{QStringLiteral("ID"), false},
                                 {QStringLiteral("Name")},
                                 {QStringLiteral("Address")},
                                 {QStringLiteral("Phone")},
                                 {QStringLiteral("Email")},
                                 {QStringLiteral("Category")},
                                 {QStringLiteral("Notes")}});
    // The old rows are gone (SetListColumns): the lines they showed may go too.
    m_lines = std::move(lines);
    m_listed = category;
    // Each row keeps a pointer to its line in m_lines, which is why m_lines is replaced only after
    // the old rows are gone.
    QList<QTreeWidgetItem*> rows;
    rows.reserve(m_lines.size());
    for (const ContactLine& c : std::as_const(m_lines))
        rows << new ContactRow(&c);
    // All rows go in with one call rather than one insert per contact.
    lstContacts->addTopLevelItems(rows);
    FitListColumns(lstContacts);
    // Sorting comes before striping, so the stripes follow the sorted order.
    sorting->apply();
    StripeListView(lstContacts, QStringLiteral("buttonface"));
    lstContacts->setUpdatesEnabled(true);
}

void ContactsPage::cboCategoryFilter_DropDown()
{
    const QString text = cboCategoryFilter->currentText();
    // With signals blocked, refilling the items changes neither the index nor the text in a way
    // that lists contacts; the text from before is then put back.
    const QSignalBlocker block(cboCategoryFilter);
    FillComboFromTable(QStringLiteral("contacts"), QStringLiteral("Category"), cboCategoryFilter, false);
    cboCategoryFilter->addItem(kAllContacts);
    cboCategoryFilter->setEditText(text);
}

void ContactsPage::cmdAddContact_Click()
{
    // When closeToReopen returns false, the editor is left as it is and Add does nothing.
    if (!frmContacts::closeToReopen())
        return;
    frmContacts* editor = frmContacts::instance();
    editor->setWindowTitle(QStringLiteral("Add New Contact"));
    // A new contact can only be saved; Update is hidden.
    editor->cmdSave->setVisible(true);
    editor->cmdUpdate->setVisible(false);
    ShowInFront(editor);
}

void ContactsPage::lstContacts_MouseUp()
{
    app().editMode = true; // also when the click opens nothing
    const QTreeWidgetItem* item = lstContacts->currentItem();
    // An empty list or no current row opens nothing.
    if (lstContacts->topLevelItemCount() == 0 || !item)
        return;
    item = frmContacts::closeToReopenOn(lstContacts, item); // it opens afresh for this contact
    if (!item)
        return;
    qint64 id = 0;
    Contact contact;
    try {
        // RecordId throws for a non-number, and that is reported the same way as a contact that is
        // gone.
        id = RecordId(item->text(0));
        contact = LoadContact(id);
    } catch (const AppError& e) {
        // A contact removed in the meantime: nothing is opened.
        ReportError(e, QStringLiteral("Contacts: Error displaying contact ") + item->text(1) + QLatin1Char(' '),
                    QStringLiteral("Error"));
        return;
    }
    app().editMode = true;
    frmContacts* editor = frmContacts::instance();
    editor->ShowContact(id, contact);
    ShowInFront(editor);
}

void ContactsPage::cmdPrintContacts_Click()
{
    ListPrintJob job;
    job.title = QStringLiteral("Contacts");
    job.showTitle = false;
    // Landscape with an 8-point font and a wrap width of 500 gives the seven columns room on each
    // page.
    job.orientation = QPageLayout::Landscape;
    job.wrapWidth = 500;
    job.fontSize = 8;
    PrintListPage(job, lstContacts);
}
