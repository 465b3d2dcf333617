#pragma once

#include <QString>

#include <functional>

class QComboBox;

// Calls picked only when the user picks an entry of the box's dropped list (a click or Enter on
// it). An editable box also reports "activated" when it is left (Tab) with text that matches an
// entry once its list has been dropped: that is no pick, and what was typed stays as typed.
void OnListPick(QComboBox* box, std::function<void(const QString& picked)> picked);
