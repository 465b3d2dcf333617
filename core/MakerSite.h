#pragma once

#include <QString>

// The maker's web pages and support address. They are per-user settings (group "Links" of the
// program's settings) so that an installation can point them elsewhere; a value never written
// gives the program's own default.
QString MakerWebAddress();       // "Links/Website"
QString MakerHelpPage();         // "Links/Help Page": the answers to frequent questions
QString MakerBackgroundsPage();  // "Links/Backgrounds Page": extra pedigree backgrounds
QString MakerSupportEmail();     // "Links/Support Email"
