#include "core/ui/FileChooser.h"

#include <QFileDialog>

QString FileChooser::openFile(QWidget* parent, const QString& title, const QString& folder, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, title, folder, filter);
}

QString FileChooser::saveFile(QWidget* parent, const QString& title, const QString& suggested, const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, title, suggested, filter);
}

QString FileChooser::folder(QWidget* parent, const QString& title, const QString& folder)
{
    return QFileDialog::getExistingDirectory(parent, title, folder);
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
