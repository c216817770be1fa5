#pragma once

struct sqlite3;
class QSqlDatabase;

// The SQLite handle under an open Qt connection; null for any other driver.
sqlite3 *sqliteHandle(const QSqlDatabase &db);
