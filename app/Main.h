#pragma once

// The program's entry: false when another copy runs (nothing is shown), else the splash window is up.
bool Main();
