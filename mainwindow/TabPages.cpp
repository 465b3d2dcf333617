/*
 * Holds the main window's fixed list of tab pages and answers two questions from it: where a key
 * sits on the strip, and what the window caption is for a page. Both lookups go through TabPages,
 * so the order of its entries is the order of the strip and the index both use.
 */
#include "mainwindow/TabPages.h"

const QVector<TabPage>& TabPages()
{
    // The list is built once on first call and shared by reference. Each entry gives key, caption,
    // tooltip, the animal-page flag, caption text and frame objectName. The first seven are animal
    // pages and the last five are not; the first entry has an empty caption and caption text.
    static const QVector<TabPage> pages = {
        {QStringLiteral("Individual"), QString(), QStringLiteral("Displays photo awards and main details"), true,
         QString(), QStringLiteral("fmeIndividual")},
        {QStringLiteral("Journal"), QStringLiteral("Journal"),
         QStringLiteral("Enter a diary about your animals daily life"), true, QStringLiteral(" - Journal"),
         QStringLiteral("fmeJournal")},
        {QStringLiteral("Health"), QStringLiteral("Health"),
         QStringLiteral("Enter health notes and vaccination reminders"), true, QStringLiteral(" - Health records"),
         QStringLiteral("fmeHealth")},
        {QStringLiteral("Family Tree"), QStringLiteral("Family Tree"),
         QStringLiteral("Displays the animals pedigree - click to move further up the tree"), true,
         QStringLiteral(" - Family tree"), QStringLiteral("fmeTree")},
        {QStringLiteral("Descendants"), QStringLiteral("Descendants"), QStringLiteral("Lists all offspring of this animal"),
         true, QStringLiteral(" - Descendants"), QStringLiteral("fmeDescendants")},
        {QStringLiteral("Breeding"), QStringLiteral("Matings"), QStringLiteral("Track matings and births"), true,
         QStringLiteral(" - Mating records"), QStringLiteral("fmeBreeding")},
        {QStringLiteral("Births"), QStringLiteral("Births"), QStringLiteral("View offspring by parent"), true,
         QStringLiteral(" - Births"), QStringLiteral("fmeLitters")},
        {QStringLiteral("Sold Stock"), QStringLiteral("Sold Stock"), QStringLiteral("Record stock sold and buyers"), false,
         QStringLiteral("Sold stock"), QStringLiteral("fmeSoldStock")},
        {QStringLiteral("Shows"), QStringLiteral("Shows"), QStringLiteral("Record show events and results"), false,
         QStringLiteral("Shows"), QStringLiteral("fmeShows")},
        {QStringLiteral("Contacts"), QStringLiteral("Contacts"),
         QStringLiteral("Keep lists of club members, vets and buyers"), false, QStringLiteral("Contacts"),
         QStringLiteral("fmeContacts")},
        {QStringLiteral("Finance"), QStringLiteral("Finance"), QStringLiteral("Track money spent on this animal"), false,
         QStringLiteral("Finance"), QStringLiteral("fmeExpenditure")},
        {QStringLiteral("Reminders"), QStringLiteral("Reminders"),
         QStringLiteral("Record reminders about any event relating to your stud or animals"), false,
         QStringLiteral("Reminders"), QStringLiteral("fmeReminders")},
    };
    return pages;
}

int TabIndexOfKey(const QString& key)
{
    const auto& pages = TabPages();
    // This is a linear scan over the twelve entries, so the first match wins.
    for (int i = 0; i < pages.size(); ++i) {
        if (pages[i].key == key) // exact: keys are compared with case
            return i;
    }
    return -1;
}

QString TabWindowCaption(int index, const QString& name)
{
    // index must be a valid position, so the -1 that TabIndexOfKey gives for an unknown key cannot
    // be passed in directly. "Rex" on Journal gives "Rex - Journal", and on Individual, whose
    // caption text is empty, just "Rex". On Contacts the name is dropped and the caption is
    // "Contacts".
    const TabPage& page = TabPages().at(index);
    return page.animalPage ? name + page.captionText : page.captionText;
}
