/*
 * Drives the search pane's pure decision functions through data-driven rows. The rows cover the
 * action a show request or a bring-out request gives for each pane state and pin flag, where a
 * letter-index click starts the list, and the message shown for that click. They also cover the
 * next and previous entry while browsing. No widgets are built, so the tests run without an
 * application object.
 */
#include "mainwindow/SearchPane.h"

#include <QTest>

using namespace SearchPane;

// Registering State and Action lets them be used as QTest data columns and QFETCH targets.
Q_DECLARE_METATYPE(SearchPane::State)
Q_DECLARE_METATYPE(SearchPane::Action)

class tst_SearchPane : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showRequests_data();
    void showRequests();
    void letterIndex_data();
    void letterIndex();
    void letterIndexTexts();
    void browsing_data();
    void browsing();
};

void tst_SearchPane::showRequests_data()
{
    QTest::addColumn<State>("state");
    QTest::addColumn<bool>("pinned");
    QTest::addColumn<Action>("show");
    QTest::addColumn<Action>("out");
    // Reading the rows: a hidden or closed pane slides out for either request. An open pane hides
    // on a show request unless pinned, and stays on bring-out. A sliding pane stays for both.
    QTest::newRow("hidden") << State::Hidden << false << Action::Slide << Action::Slide;
    QTest::newRow("hidden, pinned") << State::Hidden << true << Action::Slide << Action::Slide;
    QTest::newRow("closed") << State::Closed << false << Action::Slide << Action::Slide;
    QTest::newRow("open") << State::Open << false << Action::Hide << Action::Stay;
    QTest::newRow("open, pinned") << State::Open << true << Action::Stay << Action::Stay;
    QTest::newRow("sliding") << State::Sliding << false << Action::Stay << Action::Stay;
}

void tst_SearchPane::showRequests()
{
    QFETCH(State, state);
    QFETCH(bool, pinned);
    QFETCH(Action, show);
    QFETCH(Action, out);
    QCOMPARE(showRequest(state, pinned), show);
    QCOMPARE(bringOut(state), out);
}

void tst_SearchPane::letterIndex_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<int>("from");
    // Mixed case on purpose: "bella" at index 1 is the first B, ahead of "Bob".
    const QStringList herd = {"Ada", "bella", "Bob", "Dot", "Nell"};
    QTest::newRow("first of the letter") << herd << "D" << 3;
    QTest::newRow("lower case counts") << herd << "B" << 1;
    QTest::newRow("already first") << herd << "A" << 0;
    QTest::newRow("no such letter") << herd << "Q" << -1;
    // A letter later than every name gives -1 rather than an index at or past the end.
    QTest::newRow("later than every name") << herd << "Z" << -1;
    QTest::newRow("hash without such a name") << herd << "#" << -1;
    QTest::newRow("hash name") << QStringList{"#1 Star", "Ada"} << "#" << 0;
    QTest::newRow("empty entry skipped") << QStringList{"", "Cleo"} << "C" << 1;
    QTest::newRow("empty list") << QStringList{} << "A" << -1;
    // A call-name entry counts by its call name.
    QTest::newRow("call name") << QStringList{"Bee    [Zelda]"} << "B" << 0;
    // After the first match every entry stays, whatever its letter.
    QTest::newRow("unsorted tail") << QStringList{"Ada", "Cleo", "Ada2"} << "C" << 1;
}

void tst_SearchPane::letterIndex()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, letter);
    QFETCH(int, from);
    QCOMPARE(firstEntryFrom(entries, letter), from);
}

void tst_SearchPane::letterIndexTexts()
{
    // The flag chooses the text: a match gives the two-line CRLF message, and no match gives the
    // one-line message. The exception is "#" with no match, which gives empty text.
    QCOMPARE(letterIndexText("B", true), QStringLiteral("Displaying from B onwards.\r\nClick # to view full list"));
    QCOMPARE(letterIndexText("Q", false), QStringLiteral("No name starts with Q."));
    QCOMPARE(letterIndexText("#", false), QString());
    QCOMPARE(letterIndexText("#", true), QStringLiteral("Displaying from # onwards.\r\nClick # to view full list"));
}

void tst_SearchPane::browsing_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("next");
    QTest::addColumn<int>("previous");
    // -1 stands for no selection and for no next or previous entry. Next from no selection is
    // index 0 if the list has entries, and previous from index 0 is -1.
    QTest::newRow("empty list") << -1 << 0 << -1 << -1;
    QTest::newRow("none selected") << -1 << 3 << 0 << -1;
    QTest::newRow("first") << 0 << 3 << 1 << -1;
    QTest::newRow("middle") << 1 << 3 << 2 << 0;
    QTest::newRow("last") << 2 << 3 << -1 << 1;
    QTest::newRow("only entry") << 0 << 1 << -1 << -1;
}

void tst_SearchPane::browsing()
{
    QFETCH(int, selected);
    QFETCH(int, count);
    QFETCH(int, next);
    QFETCH(int, previous);
    // previousEntry takes no count, since stepping back can only run out at the start of the list.
    QCOMPARE(nextEntry(selected, count), next);
    QCOMPARE(previousEntry(selected), previous);
}

QTEST_APPLESS_MAIN(tst_SearchPane)
#include "tst_searchpane.moc"
