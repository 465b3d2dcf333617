#pragma once

#include "core/ui/Form.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QThread>
#include <QVector>
#include <QWidget>
#include <memory>

class DropDownComboBox;
class SupportStatement;
struct FixOutcome;
struct SqlRunOutcome;

// The Fix Data window: bulk repairs of the open data file on six tabs, each showing one frame.
// Lists fill when they drop down, so they follow what the other tabs changed.
class frmSQL : public Form<QWidget, frmSQL> {
    Q_OBJECT
public:
    frmSQL();

    QTabBar* tabstripSQL; // tab data: the tab's key
    QLabel* lblResult;

    // Find And Replace.
    QGroupBox* fmeReplace;
    DropDownComboBox* cboTable;   // item data: the table
    DropDownComboBox* cboField;   // item data: the column
    DropDownComboBox* cboReplaceWhat;
    DropDownComboBox* cboReplaceWith;
    QPushButton* cmdGo;

    // Change Status.
    QGroupBox* fmeStatus;
    QPushButton* cmdCheckSex;
    DropDownComboBox* cboFunctions; // item data: the position in StatusChoices()
    QPushButton* cmdOtherFunctions;

    // Remove Duplicates.
    QGroupBox* fmeDuplicates;
    QVector<QRadioButton*> optFindDuplicates; // 0 number them, 1 delete them
    QPushButton* cmdNumberDuplicates;

    // Separate Titles.
    QGroupBox* fmeTitles;
    QLabel* lblSeparateHelp;
    QLineEdit* txtPrefix;
    QPushButton* cmdSaveTitleList;
    QPushButton* cmdSeparate;
    QLabel* lblRejoinHelp;
    QPushButton* cmdRejoin;

    // Fields.
    QGroupBox* fmeFields;
    QVector<QComboBox*> cboCustomSwap; // position N - 1: custom field N
    QPushButton* cmdSwapCustomField;
    QComboBox* cboDeleteCustomField; // position 0: all, N: custom field N
    QPushButton* cmdDeleteCustomField;

    // Run SQL.
    QGroupBox* fmeSQL;
    QLabel* lblSQL;
    QPlainTextEdit* txtSQL;
    QPushButton* cmdSQL;
    QPushButton* cmdStopSQL; // enabled while a statement runs

    void tabstripSQL_Click();
    void HideFrames();
    void fillTableCombo();
    void fillFieldCombo();
    void cmdGo_Click();
    void cmdOtherFunctions_Click();
    void cmdCheckSex_Click();
    void cmdNumberDuplicates_Click();
    void cmdSQL_Click();
    void cmdStopSQL_Click();
    // True while a Run SQL statement runs.
    bool runningSql() const { return bool(m_statement); }
    // Fills a custom field list with the twelve names as stored ("All Custom Fields" first in the
    // delete box).
    void fillCustomFieldList(QComboBox* box);
    void cmdSwapCustomField_Click();
    void cmdDeleteCustomField_Click();
    void cmdSaveTitleList_Click();
    void cmdSeparate_Click();
    void cmdRejoin_Click();
    // Shows that the main window's lists are being refreshed and resets its search.
    void refreshSearchList();

protected:
    void load() override;
    void showEvent(QShowEvent* event) override;
    void queryUnload(QCloseEvent* event, UnloadMode mode) override;

private:
    QGroupBox* frameOfKey(const QString& key) const;
    // The result line shows text at once.
    void showResult(const QString& text);
    // A box for a tool that did not do its work: its refusal, or its error and that nothing changed.
    void reportNotDone(const FixOutcome& outcome, const QString& title);
    // The statement has ended: asks about a change of structure, keeps or drops, and reports.
    void sqlEnded(const std::shared_ptr<SupportStatement>& statement, const SqlRunOutcome& run);
    // Stops a running statement and waits for it to end; what it did is dropped.
    void abandonSql();

    QString m_fileName; // the data file the window was loaded on
    bool m_busy = false;
    bool m_centred = false;
    std::shared_ptr<SupportStatement> m_statement;
    QPointer<QThread> m_sqlWorker;
    QList<QPointer<QPushButton>> m_heldButtons; // disabled while a statement runs
};

// Database > Fix Data, after its backup question: shows the window (modeless) on its first tab.
void ShowRepairWindow();
