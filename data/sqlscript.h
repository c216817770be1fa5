#pragma once

#include <QStringList>

namespace SqlScript {

// The statements of an SQL script: lines starting with "--" dropped, the rest split at
// semicolons. Statements of the schema files hold no semicolon of their own.
QStringList statements(const QString &script);

} // namespace SqlScript
