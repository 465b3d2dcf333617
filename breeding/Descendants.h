#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

// Descendants are found by name, generation after generation, through the sire (ps) column for a
// parent whose sex is exactly "male" and the dam (pd) column for any other. An animal reached
// through two parents of one generation is listed once in its generation, naming both parents.

struct DescendantEntry {
    enum class Line { Unknown, Continues, Ends };
    QString name;   // as stored ("$" for "'")
    QString sex;    // as stored
    QStringList parents; // the stored names of the parents it was found through, in entry order
    Line line = Line::Unknown;
};

using DescendantGeneration = QVector<DescendantEntry>;

constexpr int kDescendantGenerations = 9;

// The children of a stored name, in the order the file delivers them. Throws AppError when the read
// fails.
DescendantGeneration OffspringOf(const QString& storedName, const QString& sex);

// Marks each entry of from (Continues or Ends) and, when to is given, appends the offspring of each
// entry to it, in entry order; an animal already in to gains the entry as a further parent. Throws AppError when a read fails: then nothing is marked or listed.
void FindDescendants(DescendantGeneration& from, DescendantGeneration* to);

// Generations 0 to 9: index 0 is left empty for the subject, 1 holds its children and 9 the ninth generation, whose entries are marked but whose offspring are
// not listed. A failure reading the subject's children leaves every generation empty, and so does
// damage met in any pass (the herd tells it); another failure in a later pass is handed to failed
// and the following passes still run on what is listed.
QVector<DescendantGeneration> BuildDescendants(const QString& storedName, const QString& sex,
                                               const std::function<void(const QString&)>& failed);

// "Generation 2     (5 descendants)", or "Generation 2" when there are none.
QString DescendantTitle(int generation, int count);
