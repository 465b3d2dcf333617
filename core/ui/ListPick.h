#pragma once

#include <QString>

#include <functional>

class QComboBox;

// Calls picked only when the user picks an entry of the box's dropped list (a click or Enter on
// it). An editable box also reports "activated" when it is left (Tab) with text that matches an
// entry once its list has been dropped: that is no pick, and what was typed stays as typed.
// Nothing else changes the name the box shows to another entry: on the closed box the arrow and
// page keys open the list on the name shown, the wheel does nothing, and typing is not completed
// to an entry's name (typing in the dropped list finds one, for Enter to pick).
void OnListPick(QComboBox* box, std::function<void(const QString& picked)> picked);
