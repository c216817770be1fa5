#pragma once

#include <QDateTime>
#include <QString>

// The local database file the app ships with.
namespace LocalDatabase {

// Resource path of the shipped copy built from the schema and content files.
inline constexpr const char *shippedCopy = ":/zavi/zaviDB.db";

// Installs the shipped copy at `path` when no file is there. An existing file is never
// touched, whatever it holds. Returns true when it installed the copy; throws AppError
// when the copy cannot be written.
bool installIfMissing(const QString &path);

// Puts the damaged file at `path` aside, renamed with the moment (with SQLite's files
// beside it), and installs the shipped copy in its place. Nothing is deleted. Returns
// the name the damaged file now has; throws AppError when it cannot be moved or the
// copy cannot be written.
QString restore(const QString &path, const QDateTime &now);

} // namespace LocalDatabase
