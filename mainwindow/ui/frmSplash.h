#pragma once

#include "core/ui/Form.h"

#include <QLabel>
#include <QTimer>
#include <QWidget>

// The first window of a run: sets up the folders and the settings object, then hands over to the
// start screen.
class frmSplash : public Form<QWidget, frmSplash> {
    Q_OBJECT
public:
    frmSplash();

    QLabel* lblVersion;
    QTimer* Timer1;

protected:
    void load() override;

private:
    void Timer1_Timer();
};
