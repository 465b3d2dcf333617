#pragma once

class QComboBox;

// Adds the field captions a search can use to a field box, without clearing it.
void FillSearchFieldCombos(QComboBox* fieldBox);
