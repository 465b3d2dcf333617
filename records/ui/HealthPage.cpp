#include "records/ui/HealthPage.h"

#include "mainwindow/MainLayout.h"

HealthPage::HealthPage(QWidget* parent) : TreePage(QStringLiteral("fmeHealth"), Background::Window, parent)
{
    lstWeight = NewListView(this, QStringLiteral("lstWeight"));
    lstVaccination = NewListView(this, QStringLiteral("lstVaccination"));
    txtHealth = new QPlainTextEdit(this);
    txtHealth->setReadOnly(true);
    PlaceControl(txtHealth, QStringLiteral("txtHealth"));
    picChart = new QLabel(this);
    picChart->setFrameShape(QFrame::Box);
    PlaceControl(picChart, QStringLiteral("picChart"));

    const auto button = [this](const QString& name) {
        auto* b = new QToolButton(this);
        PlaceControl(b, name);
        return b;
    };
    cmdShowWeightGraph = button(QStringLiteral("cmdShowWeightGraph"));
    cmdAddVaccination = button(QStringLiteral("cmdAddVaccination"));
    cmdTreatmentPrint = button(QStringLiteral("cmdTreatmentPrint"));
    cmdDeleteAllVaccs = button(QStringLiteral("cmdDeleteAllVaccs"));
    cmdAddHealth = button(QStringLiteral("cmdAddHealth"));
    cmdHealth_Print = button(QStringLiteral("cmdHealth_Print"));

    const auto label = [this](const QString& name) {
        auto* l = new QLabel(this);
        PlaceControl(l, name);
        return l;
    };
    lblVacTitle = label(QStringLiteral("lblVacTitle"));
    lblHealthNotes = label(QStringLiteral("lblHealthNotes"));
    lblWeightChart = label(QStringLiteral("lblWeightChart"));
    lblWeightTip = label(QStringLiteral("lblWeightTip"));
    imgTip.resize(3);
    imgTip[2] = label(ControlName(QStringLiteral("imgTip"), 2));
}

void HealthPage::loadHealth() {}
