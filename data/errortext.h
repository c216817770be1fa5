#pragma once

#include <QString>

class QSqlError;

// The app's own words for a database failure: what happened and what the user can do.
namespace ErrorText {

// Our text for a failure that a driver ("QMYSQL", "QSQLITE") reported with this native
// error code, for the database at `databaseName`; empty for a code we do not know.
QString forCode(const QString &driver, const QString &code, const QString &databaseName);
// Whether the error says that the local file itself is damaged.
bool damagesFile(const QString &driver, const QString &code);

// The database's own detail of a failure, in its words.
QString detail(const QSqlError &error);

} // namespace ErrorText
