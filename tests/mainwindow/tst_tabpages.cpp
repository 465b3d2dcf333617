/*
 * Checks the tab table that TabPages() returns. It holds twelve entries in a fixed order, each
 * with a key, a caption, a frame name and a non-empty tooltip. It also checks the window caption
 * TabWindowCaption builds for each tab, with and without an animal's name, and that TabIndexOfKey
 * matches keys exactly, including case. The tab keys must also equal core's PageKeys() in order.
 */
#include "mainwindow/TabPages.h"

#include "core/Utilities.h"

#include <QTest>

class tst_TabPages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void twelveTabsInOrder();
    void windowCaptions_data();
    void windowCaptions();
    void keysAreExact();
    void keysAreThePageKeys();
};

void tst_TabPages::twelveTabsInOrder()
{
    QStringList keys, captions, frames;
    for (const TabPage& tab : TabPages()) {
        keys << tab.key;
        captions << tab.caption;
        frames << tab.frame;
        QVERIFY(!tab.toolTip.isEmpty());
    }
    QCOMPARE(keys, (QStringList{"Individual", "Journal", "Health", "Family Tree", "Descendants", "Breeding", "Births",
                                "Sold Stock", "Shows", "Contacts", "Finance", "Reminders"}));
    // The first tab's caption is empty, and the Breeding tab is captioned "Matings", so captions
    // cannot stand in for keys.
    QCOMPARE(captions, (QStringList{"", "Journal", "Health", "Family Tree", "Descendants", "Matings", "Births",
                                    "Sold Stock", "Shows", "Contacts", "Finance", "Reminders"}));
    QCOMPARE(frames, (QStringList{"fmeIndividual", "fmeJournal", "fmeHealth", "fmeTree", "fmeDescendants",
                                  "fmeBreeding", "fmeLitters", "fmeSoldStock", "fmeShows", "fmeContacts",
                                  "fmeExpenditure", "fmeReminders"}));
    // Index 3 is Family Tree and index 11 is Reminders, the last tab.
    QCOMPARE(TabPages().at(3).toolTip, QStringLiteral("Displays the animals pedigree - click to move further up the tree"));
    QCOMPARE(TabPages().at(11).toolTip,
             QStringLiteral("Record reminders about any event relating to your stud or animals"));
}

void tst_TabPages::windowCaptions_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("bella");
    QTest::addColumn<QString>("nobody");
    // The first six tabs join the name and the caption with " - ", so an empty name leaves " -
    // Journal". Individual shows the name alone. The last six tabs ignore the name.
    QTest::newRow("Individual") << "Individual" << "Bella" << "";
    QTest::newRow("Journal") << "Journal" << "Bella - Journal" << " - Journal";
    QTest::newRow("Health") << "Health" << "Bella - Health records" << " - Health records";
    QTest::newRow("Family Tree") << "Family Tree" << "Bella - Family tree" << " - Family tree";
    QTest::newRow("Descendants") << "Descendants" << "Bella - Descendants" << " - Descendants";
    QTest::newRow("Breeding") << "Breeding" << "Bella - Mating records" << " - Mating records";
    QTest::newRow("Births") << "Births" << "Bella - Births" << " - Births";
    QTest::newRow("Sold Stock") << "Sold Stock" << "Sold stock" << "Sold stock";
    QTest::newRow("Shows") << "Shows" << "Shows" << "Shows";
    QTest::newRow("Contacts") << "Contacts" << "Contacts" << "Contacts";
    QTest::newRow("Finance") << "Finance" << "Finance" << "Finance";
    QTest::newRow("Reminders") << "Reminders" << "Reminders" << "Reminders";
}

void tst_TabPages::windowCaptions()
{
    QFETCH(QString, key);
    QFETCH(QString, bella);
    QFETCH(QString, nobody);
    const int i = TabIndexOfKey(key);
    // A key that is not found gives -1, so this guard stops TabWindowCaption from being called
    // with -1.
    QVERIFY(i >= 0);
    QCOMPARE(TabWindowCaption(i, QStringLiteral("Bella")), bella);
    QCOMPARE(TabWindowCaption(i, QString()), nobody);
}

void tst_TabPages::keysAreExact()
{
    QCOMPARE(TabIndexOfKey(QStringLiteral("Breeding")), 5);
    // Only keys are searched, so "Matings" fails here. "health" fails because case matters.
    QCOMPARE(TabIndexOfKey(QStringLiteral("Matings")), -1); // a caption, not a key
    QCOMPARE(TabIndexOfKey(QStringLiteral("health")), -1);
    QCOMPARE(TabIndexOfKey(QString()), -1);
}

// ShowTreeTab accepts core's page keys: each must be a tab, in the same order.
void tst_TabPages::keysAreThePageKeys()
{
    QStringList keys;
    for (const TabPage& tab : TabPages())
        keys << tab.key;
    QCOMPARE(keys, PageKeys());
}

// QTEST_APPLESS_MAIN runs without a QApplication, so these checks create no widgets.
QTEST_APPLESS_MAIN(tst_TabPages)
#include "tst_tabpages.moc"
