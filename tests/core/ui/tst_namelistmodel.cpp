#include "core/NameRows.h"
#include "core/ui/NameListModel.h"

#include <QComboBox>
#include <QTest>

namespace {

constexpr int kNameRole = Qt::UserRole;

TextRows rowsOf(const QList<QByteArray>& names)
{
    TextRows rows;
    for (const QByteArray& n : names)
        rows.append(n);
    return rows;
}

QStringList texts(const QComboBox& box)
{
    QStringList out;
    for (int i = 0; i < box.count(); ++i)
        out << box.itemText(i);
    return out;
}

} // namespace

class tst_NameListModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void entriesShowTextsAndCarryStoredNames();
    void exactSearchFindsDecodedTexts();
    void boxEditsWorkOnTheRowsAsRead();
};

// An entry shows the name with its apostrophes, or "call name    [name]"; the stored name comes
// with it only where it differs from the text, as a list item would carry it.
void tst_NameListModel::entriesShowTextsAndCarryStoredNames()
{
    QComboBox box;
    NameListModel* model = NameListModel::of(&box, kNameRole);
    QCOMPARE(NameListModel::of(&box, kNameRole), model); // one model per box
    model->setRows(rowsOf({"Ada", "O$Brien", "", "Zo\xc3\xab"}));
    QCOMPARE(texts(box), (QStringList{"Ada", "O'Brien", "", QStringLiteral("Zo\u00eb")}));
    QVERIFY(!box.itemData(0, kNameRole).isValid());
    QCOMPARE(box.itemData(1, kNameRole).toString(), QStringLiteral("O$Brien"));
    QCOMPARE(model->storedName(1), QStringLiteral("O$Brien"));

    model->setRows(rowsOf({"Ada", "Bella"}), rowsOf({"", "Bee"}));
    QCOMPARE(texts(box), (QStringList{"    [Ada]", "Bee    [Bella]"}));
    QCOMPARE(box.itemData(1, kNameRole).toString(), QStringLiteral("Bella"));
}

void tst_NameListModel::exactSearchFindsDecodedTexts()
{
    QComboBox box;
    NameListModel::of(&box, kNameRole)->setRows(rowsOf({"ada", "Ada", "O$Brien", "O'Brien", "Ada"}));
    QCOMPARE(box.findText(QStringLiteral("Ada")), 1); // letter case counts, the first of equal entries
    QCOMPARE(box.findText(QStringLiteral("O'Brien")), 2);
    QCOMPARE(box.findText(QStringLiteral("O$Brien")), -1);
    QCOMPARE(box.findText(QStringLiteral("Ad")), -1);
    // Other kinds of search read the texts as any model's.
    QCOMPARE(box.findText(QStringLiteral("o'brien"), Qt::MatchFixedString), 2);
    QCOMPARE(box.findText(QStringLiteral("Bri"), Qt::MatchContains), 2);
}

// A box filled from rows still takes entries added, inserted, changed and removed through its own
// interface, and a new fill replaces them all.
void tst_NameListModel::boxEditsWorkOnTheRowsAsRead()
{
    QComboBox box;
    NameListModel* model = NameListModel::of(&box, kNameRole);
    model->setRows(rowsOf({"Ada", "O$Brien"}));
    box.insertItem(0, QStringLiteral("All Animals"));
    box.addItem(QStringLiteral("Zed"));
    box.setItemData(3, QStringLiteral("Zed stored"), kNameRole);
    QCOMPARE(texts(box), (QStringList{"All Animals", "Ada", "O'Brien", "Zed"}));
    QCOMPARE(box.itemData(2, kNameRole).toString(), QStringLiteral("O$Brien"));
    QCOMPARE(box.itemData(3, kNameRole).toString(), QStringLiteral("Zed stored"));
    box.removeItem(1);
    QCOMPARE(texts(box), (QStringList{"All Animals", "O'Brien", "Zed"}));
    box.setCurrentIndex(1);
    QCOMPARE(box.currentText(), QStringLiteral("O'Brien"));

    model->setRows(rowsOf({"Bella"}));
    QCOMPARE(texts(box), QStringList{"Bella"});
    QVERIFY(!box.itemData(0, kNameRole).isValid());
    box.clear();
    QCOMPARE(box.count(), 0);
    box.addItems({QStringLiteral("One"), QStringLiteral("Two")});
    QCOMPARE(texts(box), (QStringList{"One", "Two"}));
}

QTEST_MAIN(tst_NameListModel)
#include "tst_namelistmodel.moc"
