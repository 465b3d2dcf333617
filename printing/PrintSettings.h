#pragma once

// One print layout, a row of table print.
class PrintSettings {
public:
};
