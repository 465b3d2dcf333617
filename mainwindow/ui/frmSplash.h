#pragma once

#include "core/ui/Form.h"

#include <QLabel>
#include <QTimer>
#include <QWidget>

// The first window of a run: sets up the folders and the settings object, shows a picture of the
// user's own animals and the version, then hands over to the start screen. Shown again later as
// the About box.
class frmSplash : public Form<QWidget, frmSplash> {
    Q_OBJECT
public:
    frmSplash();

    // Shows the window as the About box: no hand-over; it closes when clicked or left.
    static void ShowAbout();

    QLabel* imgRandomPic;
    QLabel* imglogo;
    QLabel* lblVersion;
    QTimer* Timer1;

    // Loads a random picture of the "my pics" folder; the built-in picture stays when there is none.
    void GetRandomPicture();
    // The hand-over: the start screen shows and this window closes.
    void Timer1_Timer();

protected:
    void load() override;
    void queryUnload(QCloseEvent* event, UnloadMode mode) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Form_LostFocus();
    // The renames a crash or a cut left in the record, with progress when they take a while.
    void finishPictureRenames();

    bool m_handingOver = false;
};
