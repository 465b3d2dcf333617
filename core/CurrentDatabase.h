#pragma once

class Database;

// The open data file; an AppError when none is open.
Database& CurrentDatabase();
