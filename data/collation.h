#pragma once

#include <QString>
#include <QStringView>

class QSqlDatabase;

// Portuguese order for the local database's sort keys: letters compare without regard
// to case or accents ("Ágio" and "agravo" sort among the A's); equal keys fall back to
// the plain text, so the order is total and the same on every run.
namespace Collation {

inline constexpr const char *name = "PTBR";

// The text with accents removed and letters in capitals: the key that ordering, search
// and group headers share ("Ação" -> "ACAO").
QString fold(QStringView text);

// The group header of a text: its first character, folded ("ágio" -> "A").
QString initial(QStringView text);

// Compares two UTF-8 texts in Portuguese order (<0, 0, >0).
int compare(const char *a, int aLength, const char *b, int bLength);

// Makes the collation available on an open SQLite connection. Throws DbError.
void registerOn(QSqlDatabase &db);

} // namespace Collation
