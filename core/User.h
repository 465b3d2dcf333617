#pragma once

// The user settings of the open data file (the settings row). Filled by the settings loader.
class User {
public:
};
