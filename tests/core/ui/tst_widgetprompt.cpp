#include "core/ui/WidgetPrompt.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

// The program's real boxes.
class tst_WidgetPrompt : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void titlesReadWhole_data();
    void titlesReadWhole();
};

void tst_WidgetPrompt::titlesReadWhole_data()
{
    QTest::addColumn<QString>("title");
    QTest::newRow("find and replace") << "Find And Replace";
    QTest::newRow("ampersand") << "Find & Replace";
    QTest::newRow("long") << "Close Database Connection";
}

// A box with a short text is still wide enough for its whole title in the title bar's font.
void tst_WidgetPrompt::titlesReadWhole()
{
    QFETCH(QString, title);
    int width = 0;
    QString shownTitle;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        QTRY_VERIFY(box->isVisible());
        width = box->width();
        shownTitle = box->windowTitle();
        box->accept();
    });
    WidgetPrompt prompt;
    prompt.message({title, QStringLiteral("Done"), Prompt::Icon::None, Prompt::Buttons::Ok, 1});
    QCOMPARE(shownTitle, title);
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    // The title beside a title bar's icon and three buttons.
    QVERIFY2(width >= metrics.horizontalAdvance(title) + 4 * metrics.height(),
             qPrintable(QStringLiteral("%1 for %2").arg(width).arg(metrics.horizontalAdvance(title))));
}

QTEST_MAIN(tst_WidgetPrompt)
#include "tst_widgetprompt.moc"
