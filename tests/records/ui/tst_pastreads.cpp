// Windows of one animal or of the current stock read what they show: no statement of theirs goes
// over every animal the herd ever had.
#include "app/UiHooks.h"
#include "breeding/ui/frmAddBreed.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/User.h"
#include "mainwindow/ui/frmTree.h"
#include "records/ui/AnimalEditorCommands.h"
#include "records/ui/HealthPage.h"
#include "records/ui/frmAdd.h"
#include "records/ui/frmVaccination.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/RecordLists.h"
#include "support/TestEnv.h"

#include <QRegularExpression>
#include <QTest>
#include <functional>
#include <sqlite3.h>

namespace {

void unloadWindows()
{
    frmVaccination::unload();
    frmAddBreed::unload();
    frmAdd::unload();
    frmTree::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The statements run on the open herd while it stands, as written (parameters unbound).
class StatementLog {
public:
    StatementLog() { sqlite3_trace_v2(app().dbMain->handle(), SQLITE_TRACE_STMT, &StatementLog::note, this); }
    ~StatementLog() { sqlite3_trace_v2(app().dbMain->handle(), 0, nullptr, nullptr); }

    // Those that read the animals' table with no condition at all.
    QStringList overWholeHerd() const
    {
        static const QRegularExpression fromTree(QStringLiteral("\\bFROM\\s+tree\\b(?![^()]*\\bWHERE\\b)"),
                                                 QRegularExpression::CaseInsensitiveOption);
        // The highest id is read from the end of the table, not over it.
        static const QRegularExpression highestId(QStringLiteral("^SELECT\\s+max\\(id\\)\\s+FROM\\s+tree\\s*$"),
                                                  QRegularExpression::CaseInsensitiveOption);
        QStringList out;
        for (const QString& s : m_statements) {
            if (s.contains(fromTree) && !s.contains(highestId))
                out << s;
        }
        return out;
    }

    // Those whose plan goes over the animals' table or one of its indexes whole, or over every
    // animal of a sex, with the plan's lines (a plain "SEARCH tree" is the highest id, read from the
    // key's end). Only the current stock's own index may be read whole:
    // no statistics are kept, so the plan is the one a herd of any size gets.
    QStringList overThePast() const
    {
        static const QRegularExpression aboutTree(QStringLiteral("^(SCAN|SEARCH) tree\\b"));
        static const QRegularExpression byOneAnimal(
            QStringLiteral("^SEARCH tree( USING (INTEGER PRIMARY KEY|(COVERING )?INDEX idx_tree_(name|ps|pd|stock) "
                           "\\((name|ps|pd)=).*)?$|INDEX idx_tree_current\\b"));
        QStringList out;
        for (const QString& s : m_statements) {
            const QString plan = QueryPlan(s);
            for (const QString& line : plan.split(QLatin1Char('\n'))) {
                if (line.contains(aboutTree) && !line.contains(byOneAnimal)) {
                    out << s + QStringLiteral("\n  ") + plan;
                    break;
                }
            }
        }
        return out;
    }

private:
    static int note(unsigned, void* self, void*, void* text)
    {
        const QString sql = QString::fromUtf8(static_cast<const char*>(text));
        if (!sql.startsWith(QLatin1String("--")))
            static_cast<StatementLog*>(self)->m_statements << sql;
        return 0;
    }
    QStringList m_statements;
};

using Opener = std::function<QWidget*()>;

} // namespace

Q_DECLARE_METATYPE(Opener)

class tst_PastReads : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { InstallUiHooks(); }
    void readsOnlyWhatItShows_data();
    void readsOnlyWhatItShows();
};

void tst_PastReads::readsOnlyWhatItShows_data()
{
    QTest::addColumn<Opener>("open");
    QTest::newRow("treatment editor from the Health page") << Opener([]() -> QWidget* {
        frmTree* w = ShowRecordPage(QStringLiteral("Health"), {QStringLiteral("Bella")});
        if (!w)
            return nullptr;
        QTest::mouseClick(w->fmeHealth->cmdAddVaccination, Qt::LeftButton);
        return frmVaccination::loaded();
    });
    // The parent lists of the current stock, dropped down as a user does.
    const auto dropDown = [](QComboBox* box) {
        QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
        box->hidePopup();
    };
    QTest::newRow("mating editor's sire and dam lists") << Opener([dropDown]() -> QWidget* {
        ShowMatingEditor();
        frmAddBreed* w = frmAddBreed::loaded();
        if (!w || !w->optMaleCStock->isChecked() || !w->optFemaleCStock->isChecked())
            return nullptr;
        dropDown(w->cboFather);
        dropDown(w->cboMother);
        return w->cboFather->count() == 3 && w->cboMother->count() == 2 ? w : nullptr; // "Unknown" and the stock
    });
    QTest::newRow("animal editor's parent lists, current stock ticked") << Opener([dropDown]() -> QWidget* {
        OpenAnimalEditor(MainCommandHooks::EditorOpen::NewAnimal);
        frmAdd* w = frmAdd::loaded();
        if (!w)
            return nullptr;
        QTest::mouseClick(w->optFatherCStock, Qt::LeftButton);
        QTest::mouseClick(w->optMotherCStock, Qt::LeftButton);
        dropDown(w->cboFather);
        dropDown(w->cboMother);
        return w->cboFather->count() == 3 && w->cboMother->count() == 2 ? w : nullptr;
    });
}

void tst_PastReads::readsOnlyWhatItShows()
{
    QFETCH(Opener, open);
    TestEnv env;
    NewDataFile(QStringLiteral("Rabbits"));
    unloadWindows();
    auto user = std::make_shared<User>();
    user->Animaltype = QStringLiteral("Rabbit");
    app().currentUser = user;
    AddAnimal(QStringLiteral("Bella"), {{"owner", -1}, {"sold", 0}, {"deceased", 0}, {"sex", "female"}});
    AddAnimal(QStringLiteral("Bo"), {{"owner", -1}, {"sold", 0}, {"deceased", 0}, {"sex", "male"}});
    AddAnimal(QStringLiteral("Boris"), {{"owner", -1}, {"sold", 0}, {"deceased", 0}, {"sex", "male"}});
    for (int i = 0; i < 50; ++i)
        AddAnimal(QStringLiteral("Past %1").arg(i),
                  {{"owner", -1}, {"sold", -1}, {"deceased", 0}, {"sex", i % 2 ? "male" : "female"}});
    frmTree::instance()->show();
    QCoreApplication::processEvents();

    QStringList whole, past;
    QWidget* window = nullptr;
    {
        const StatementLog log;
        window = open();
        whole = log.overWholeHerd();
        past = log.overThePast();
    }
    QVERIFY(window);
    QVERIFY2(whole.isEmpty(), qPrintable(whole.join(QLatin1Char('\n'))));
    QVERIFY2(past.isEmpty(), qPrintable(past.join(QLatin1Char('\n'))));
    unloadWindows();
}

QTEST_MAIN(tst_PastReads)
#include "tst_pastreads.moc"
