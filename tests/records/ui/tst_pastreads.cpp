// Windows of one animal or of the current stock read what they show: no statement of theirs goes
// over every animal the herd ever had.
#include "app/UiHooks.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/User.h"
#include "mainwindow/ui/frmTree.h"
#include "records/ui/HealthPage.h"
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
    AddAnimal(QStringLiteral("Bella"), {{"owner", -1}, {"sold", 0}, {"deceased", 0}});
    AddAnimal(QStringLiteral("Bo"), {{"owner", -1}, {"sold", 0}, {"deceased", 0}});
    for (int i = 0; i < 50; ++i)
        AddAnimal(QStringLiteral("Past %1").arg(i), {{"owner", -1}, {"sold", -1}, {"deceased", 0}});
    frmTree::instance()->show();
    QCoreApplication::processEvents();

    QStringList whole;
    QWidget* window = nullptr;
    {
        const StatementLog log;
        window = open();
        whole = log.overWholeHerd();
    }
    QVERIFY(window);
    QVERIFY2(whole.isEmpty(), qPrintable(whole.join(QLatin1Char('\n'))));
    unloadWindows();
}

QTEST_MAIN(tst_PastReads)
#include "tst_pastreads.moc"
