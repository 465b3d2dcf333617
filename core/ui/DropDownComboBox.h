#pragma once

#include <QComboBox>

// A combo box that announces when its list is about to drop down, so that the list can be filled
// on demand.
class DropDownComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;

    void showPopup() override
    {
        Q_EMIT dropDown();
        QComboBox::showPopup();
    }

Q_SIGNALS:
    void dropDown();
};
