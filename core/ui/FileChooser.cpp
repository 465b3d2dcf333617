#include "core/ui/FileChooser.h"

#include "core/ui/WidgetPrompt.h"

#include <QFileDialog>

namespace {
// A chooser stands over the window that asks, else over the window a question would: never on its
// own, where a compositor may put it under the program's windows.
QWidget* owner(QWidget* parent)
{
    return parent ? parent->window() : QuestionParent();
}
} // namespace

QString FileChooser::openFile(QWidget* parent, const QString& title, const QString& folder, const QString& filter)
{
    // The dialog shows each kind's name, not the patterns it matches by.
    return QFileDialog::getOpenFileName(owner(parent), title, folder, AnyCaseFilter(filter), nullptr,
                                        QFileDialog::HideNameFilterDetails);
}

QString AnyCaseFilter(const QString& filter)
{
    QString out;
    int depth = 0;
    for (const QChar c : filter) {
        depth += c == QLatin1Char('(') ? 1 : c == QLatin1Char(')') ? -1 : 0;
        if (depth > 0 && c.isLetter() && c.toLower() != c.toUpper())
            out += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
        else
            out += c;
    }
    return out;
}

QString FileChooser::saveFile(QWidget* parent, const QString& title, const QString& suggested, const QString& filter)
{
    return QFileDialog::getSaveFileName(owner(parent), title, suggested, filter);
}

QString FileChooser::folder(QWidget* parent, const QString& title, const QString& folder)
{
    return QFileDialog::getExistingDirectory(owner(parent), title, folder);
}

namespace {
std::unique_ptr<FileChooser>& chooserSlot()
{
    static std::unique_ptr<FileChooser> chooser = std::make_unique<FileChooser>();
    return chooser;
}
} // namespace

FileChooser& fileChooser()
{
    return *chooserSlot();
}

std::unique_ptr<FileChooser> setFileChooser(std::unique_ptr<FileChooser> chooser)
{
    if (!chooser)
        chooser = std::make_unique<FileChooser>();
    std::swap(chooserSlot(), chooser);
    return chooser;
}
