#include "core/ui/WidgetPrompt.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QScreen>

// The program's real boxes.
class tst_WidgetPrompt : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void titlesReadWhole_data();
    void titlesReadWhole();
    void aLongWordLeavesTheLinesBelowWhole_data();
    void aLongWordLeavesTheLinesBelowWhole();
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

void tst_WidgetPrompt::aLongWordLeavesTheLinesBelowWhole_data()
{
    QTest::addColumn<QString>("word");
    QString herd;
    for (int i = 0; i < 243; ++i)
        herd += QChar(i % 7 ? u'a' : u'B');
    QTest::newRow("243 letters") << herd + QStringLiteral(".cav");
    QString emoji;
    for (int i = 0; i < 120; ++i)
        emoji += QStringLiteral("e\u0301\U0001F430");
    QTest::newRow("combining marks and emoji") << emoji;
}

// The backup's closing question names the herd: the question under a very long name still shows.
void tst_WidgetPrompt::aLongWordLeavesTheLinesBelowWhole()
{
    QFETCH(QString, word);
    const QString question = QStringLiteral("Would you like to view the results?");
    const QString text = QStringLiteral("The following database files have been backed up\r\nin your program's DataBk folder:\r\n") +
                         word + QStringLiteral("\r\n\r\n") + question;
    QString shown;
    QImage drawn;
    QFont font;
    int boxWidth = 0;
    int labelWidth = 0;
    int longestWord = 0;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        QTRY_VERIFY(box->isVisible());
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label);
        shown = label->text();
        font = label->font();
        drawn = label->grab().toImage();
        boxWidth = box->width();
        labelWidth = label->width();
        longestWord = label->minimumSizeHint().width(); // with word wrap: its longest unbroken run
        box->accept();
    });
    WidgetPrompt prompt;
    prompt.message({QStringLiteral("Backup successful"), text, Prompt::Icon::None, Prompt::Buttons::YesNo, 1});
    // Every letter is there, in order; only invisible break opportunities were added.
    QCOMPARE(QString(shown).remove(QChar(0x200B)), QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QVERIFY(boxWidth <= QApplication::primaryScreen()->availableGeometry().width());
    // No line runs past the box's right edge.
    QVERIFY2(longestWord <= labelWidth, qPrintable(QStringLiteral("%1 for %2").arg(longestWord).arg(labelWidth)));

    // The last line drawn is the question, whole: as wide as the question in the label's font.
    const auto dark = [&](int x, int y) { return qGray(drawn.pixel(x, y)) < 128; };
    int bottom = drawn.height() - 1;
    const auto rowHasText = [&](int y) {
        for (int x = 0; x < drawn.width(); ++x)
            if (dark(x, y))
                return true;
        return false;
    };
    while (bottom >= 0 && !rowHasText(bottom))
        --bottom;
    QVERIFY(bottom > 0);
    int left = drawn.width();
    int right = -1;
    for (int y = bottom; y >= 0 && rowHasText(y); --y) {
        for (int x = 0; x < drawn.width(); ++x) {
            if (dark(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    const int expected = QFontMetrics(font).horizontalAdvance(question);
    QVERIFY2(std::abs((right - left + 1) - expected) <= 6,
             qPrintable(QStringLiteral("last line %1 pixels wide, the question %2").arg(right - left + 1).arg(expected)));
}

QTEST_MAIN(tst_WidgetPrompt)
#include "tst_widgetprompt.moc"
