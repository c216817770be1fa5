#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The shipped content, read from the JSON files of resources/content.
namespace Content {

struct Table
{
    QString name;
    QStringList columns; // in the local table's column order
    QList<QVariantList> rows;
};

// The four content tables and the version rows, in that order. Throws AppError when a
// file is missing or is not the expected JSON.
QList<Table> load(const QString &directory);

} // namespace Content
