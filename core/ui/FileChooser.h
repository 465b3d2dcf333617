#pragma once

#include <QString>
#include <memory>

class QWidget;

// Every open, save and folder dialog of the program goes through the one FileChooser, so that
// tests can answer them. The application shows the desktop's file dialogs. Each call gives the
// chosen path, or empty text when the user cancels.
class FileChooser {
public:
    virtual ~FileChooser() = default;

    // An existing file. filter: "Picture files (*.jpg);;All files (*)".
    virtual QString openFile(QWidget* parent, const QString& title, const QString& folder, const QString& filter);
    // A file to write; suggested is a folder or a full path. An existing file is confirmed by the dialog.
    virtual QString saveFile(QWidget* parent, const QString& title, const QString& suggested, const QString& filter);
    // An existing folder.
    virtual QString folder(QWidget* parent, const QString& title, const QString& folder);
};

FileChooser& fileChooser();

// The filter with every letter of its patterns in both cases ("*.jpg" as "*.[jJ][pP][gG]"): a
// desktop's own dialog matches names exactly, and a camera names its photos "IMG_0042.JPG".
QString AnyCaseFilter(const QString& filter);
// Replaces the program's chooser; returns the previous one.
std::unique_ptr<FileChooser> setFileChooser(std::unique_ptr<FileChooser> chooser);
