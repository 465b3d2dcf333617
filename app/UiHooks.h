#pragma once

// Connects the signals by which logic asks windows to act. Call once per run (tests: once per process).
void InstallUiHooks();
