/*
 * Sets the desktop locale to Arabic (Egypt) and checks that numbers the pages make up themselves
 * come out in that locale's digits. The pages checked are the family tree's generation buttons,
 * the individual page's picture labels, and the new-user wizard's page count.
 */
#include "core/AppState.h"
#include "core/ui/frmNewUser.h"
#include "pedigree/ui/FamilyTreePage.h"
#include "records/ui/IndividualPage.h"
#include "support/DataFiles.h"
#include "support/TestEnv.h"

#include <QLocale>
#include <QPushButton>
#include <QTest>

// Numbers a page shows itself (its buttons, slots and page counts) are in the desktop's digits, as
// the numbers of its data are.
class tst_DesktopDigits : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pagesShowOneScript();
};

void tst_DesktopDigits::pagesShowOneScript()
{
    TestEnv env;
    NewDataFile(QStringLiteral("Rabbits"));
    // The desktop locale is held for the rest of the test, so every page below is built under it.
    const DesktopLocale desktopLocale(QStringLiteral("ar_EG"));

    FamilyTreePage tree;
    QCOMPARE(tree.optGen[4]->text(), QString::fromUtf8("٤"));
    QCOMPARE(tree.optGen[7]->text(), QString::fromUtf8("٧"));

    IndividualPage individual;
    QCOMPARE(individual.lblpicNum[1]->text(), QStringLiteral("Pedigree"));
    // Entry 1 is a word rather than a number, and entry 9 is labelled eight, so labels do not
    // simply follow the index.
    QCOMPARE(individual.lblpicNum[9]->text(), QString::fromUtf8("٨"));

    frmNewUser* wizard = frmNewUser::instance();
    wizard->show();
    QVERIFY(QTest::qWaitForWindowExposed(wizard));
    QCOMPARE(wizard->lblPage->text(), QString::fromUtf8("Page ١ of ٤"));
    // After the first two Next buttons are clicked, the label must read page two of four in the
    // same digits.
    QTest::mouseClick(wizard->cmdNext[0], Qt::LeftButton);
    QTest::mouseClick(wizard->cmdNext[1], Qt::LeftButton);
    QCOMPARE(wizard->lblPage->text(), QString::fromUtf8("Page ٢ of ٤"));
    frmNewUser::unload();
}

QTEST_MAIN(tst_DesktopDigits)
#include "tst_desktopdigits.moc"
