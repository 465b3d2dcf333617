#pragma once

#include "core/ui/Form.h"

#include <QLabel>
#include <QWidget>

// The start screen, from which a data file is opened.
class frmOpenFile : public Form<QWidget, frmOpenFile> {
    Q_OBJECT
public:
    frmOpenFile();

    QLabel* lblFileDisplayMessage;

protected:
    void queryUnload(QCloseEvent* event, UnloadMode mode) override;
};
