#pragma once

#include <QString>
#include <QStringList>

// Data files for tests, made in code.

// Creates dataFolder & name & ".cav" as the program does, opens it into app().dbMain (which
// runs the integrity check) and returns its path. Fails the test when that does not work.
// A new file lacks the breeder name and the weight unit, so its opening asks for them; that one
// "Error" box is answered by default and passed over by a ScriptedPrompt (the signal
// showSetupWizard still fires). Tests of the set-up check open files themselves.
QString NewDataFile(const QString& name = QStringLiteral("Herd"));

// A plain SQLite file at path holding what the statements make (older layouts, broken files).
void MakeRawFile(const QString& path, const QStringList& statements);
