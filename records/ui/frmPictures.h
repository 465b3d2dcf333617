#pragma once

#include "core/Animal.h"
#include "core/ui/Form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVector>
#include <QWidget>

// "Pictures": the picture manager of one animal. Each of the slots 0 (the pedigree picture) to 8
// can be given a picture with a label, replaced, removed or swapped with the pedigree picture.
class frmPictures : public Form<QWidget, frmPictures> {
    Q_OBJECT
public:
    frmPictures();

    QLabel* Label1;
    QVector<QRadioButton*> optPicture; // slots 0 to 8
    QLabel* Label6;
    QLabel* imgPictureThumb;
    QLabel* lblPicLabel;
    QPushButton* cmdPicture;
    QPushButton* cmdDeletePic;
    QPushButton* cmdSwap;
    QLineEdit* txtPicture; // never shown: the path of the chosen slot's picture

    int selectedSlot = 0;

    // The animal whose pictures the window manages (its name as shown, and its picture files).
    const Animal& animal() const { return m_animal; }
    // Manages the pictures of the animal of that name from now on, from slot 0.
    void setAnimal(const QString& name);

    void loadSettings();
    void optPicture_Click(int index);
    void cmdPicture_Click();
    void cmdDeletePic_Click();
    void cmdSwap_Click();
    // Adds or replaces the picture of the slot: a file chosen by the user, and a label.
    void changePicture(int picIndex);
    void refreshFrmPrint();

protected:
    void load() override;
    void showEvent(QShowEvent* event) override;
    // Coming back to the window shows the files of the animal under its present name.
    void changeEvent(QEvent* event) override;

private:
    // The animal is held by its tree id: after a rename made elsewhere its files are read under
    // the present name. False when it was deleted meanwhile; followAnimal says so then.
    bool takePresentName();
    bool followAnimal();
    void holdAnimal(const QString& name);
    // The files again, and the Individual page of the main window.
    void reloadPictures();

    Animal m_animal;
    qint64 m_animalId = 0; // 0: no animal of that name when it was held
    bool m_centred = false;
};

// Asks for a picture file and a label, then gives the animal's slot (0 to 8) a copy of the file
// (ChangePicture); a refusal is explained in a box. The slot's file when it changed, else "".
QString ChooseAndChangePicture(QWidget* parent, const QString& animalName, int slot, const QString& previousFile);
// Says a failed picture change: what was not done, then its cause; nothing when the cause is empty.
void ShowPictureFailure(const QString& what, const QString& cause);

// Shows the picture manager (not modal) for the animal of that name (as shown).
void ShowPictureManager(const QString& animalName);
