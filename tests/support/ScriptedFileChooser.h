#pragma once

// Window tests only: the chooser lives in the ui library.
#include "core/ui/FileChooser.h"

#include <QQueue>
#include <QStringList>

// Answers file dialogs from a queue and records each one as "kind|title|folder|filter"; an empty
// queue cancels. Installed for the lifetime of the object.
class ScriptedFileChooser : public FileChooser {
public:
    static ScriptedFileChooser& install()
    {
        auto chooser = std::make_unique<ScriptedFileChooser>();
        ScriptedFileChooser* raw = chooser.get();
        setFileChooser(std::move(chooser));
        return *raw;
    }

    QString openFile(QWidget*, const QString& title, const QString& folder, const QString& filter) override
    {
        return next(QStringLiteral("open"), title, folder, filter);
    }
    QString saveFile(QWidget*, const QString& title, const QString& suggested, const QString& filter) override
    {
        return next(QStringLiteral("save"), title, suggested, filter);
    }
    QString folder(QWidget*, const QString& title, const QString& folder) override
    {
        return next(QStringLiteral("folder"), title, folder, {});
    }

    void answer(const QString& path) { replies.enqueue(path); }
    void cancel() { replies.enqueue(QString()); }

    QQueue<QString> replies;
    QStringList asked;

private:
    QString next(const QString& kind, const QString& title, const QString& folder, const QString& filter)
    {
        asked << kind + QLatin1Char('|') + title + QLatin1Char('|') + folder + QLatin1Char('|') + filter;
        return replies.isEmpty() ? QString() : replies.dequeue();
    }
};
