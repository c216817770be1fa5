#include "tools/content.h"

#include "data/errors.h"
#include "data/tables.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QJsonArray readArray(const QDir &dir, const QString &file)
{
    QFile f(dir.filePath(file));
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("cannot read %1: %2").arg(f.fileName(), f.errorString()));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        throw AppError(QStringLiteral("%1: not a JSON array (%2 at offset %3)")
                           .arg(f.fileName(), error.errorString())
                           .arg(error.offset));
    return doc.array();
}

// One row from a JSON object whose keys are the lower-case column names.
QVariantList row(const QJsonObject &object, const QStringList &columns)
{
    QVariantList values;
    for (const QString &column : columns) {
        const QJsonValue v = object.value(column.toLower());
        if (v.isUndefined() || v.isNull())
            values.append(QVariant());
        else if (v.isDouble())
            values.append(QVariant::fromValue(qint64(v.toDouble())));
        else
            values.append(v.toVariant());
    }
    return values;
}

Content::Table table(const QString &name, const QStringList &columns)
{
    return Content::Table{name, columns, {}};
}

} // namespace

QList<Content::Table> Content::load(const QString &directory)
{
    const QDir dir(directory);
    const auto content = [](const QString &key) {
        const ContentTable &t = ContentTables::byKey(key);
        return table(t.table, t.columns);
    };
    Table termos = content(QStringLiteral("tbGlossario"));
    Table poderes = content(QStringLiteral("tbPoderes"));
    Table dicionarios = content(QStringLiteral("tbDicionarios"));
    Table contatos = content(QStringLiteral("tbContatos"));
    Table versoes = table(ContentTables::versionTable, ContentTables::versionColumns());

    for (const QJsonValue v : readArray(dir, QStringLiteral("termos.json")))
        termos.rows.append(row(v.toObject(), termos.columns));
    for (const QJsonValue v : readArray(dir, QStringLiteral("poderes.json"))) {
        const QJsonObject item = v.toObject();
        poderes.rows.append(row(item, poderes.columns));
        for (const QJsonValue e : item.value(QStringLiteral("verbetes")).toArray()) {
            QJsonObject entry = e.toObject();
            entry.insert(QStringLiteral("idpoder"), item.value(QStringLiteral("id")));
            dicionarios.rows.append(row(entry, dicionarios.columns));
        }
    }
    for (const QJsonValue v : readArray(dir, QStringLiteral("contatos.json")))
        contatos.rows.append(row(v.toObject(), contatos.columns));
    for (const QJsonValue v : readArray(dir, QStringLiteral("versoes.json")))
        versoes.rows.append(row(v.toObject(), versoes.columns));
    return {termos, poderes, dicionarios, contatos, versoes};
}
