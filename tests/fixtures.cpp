#include "fixtures.h"

#include "localdb.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(ZaviPlugin)

namespace {
template <typename Body> void withDb(const QString &path, Body body)
{
    const QString name = QStringLiteral("fixture");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            qFatal("fixture: cannot open %s", qPrintable(path));
        body(db);
    }
    QSqlDatabase::removeDatabase(name);
}
} // namespace

LocalDbFixture::LocalDbFixture() : m_path(m_dir.filePath(QStringLiteral("zaviDB.db")))
{
    LocalDatabase::installIfMissing(m_path);
}

Settings LocalDbFixture::settings() const
{
    return Settings::fromValues({{QStringLiteral("ZAVI_LOCAL_DB"), m_path}});
}

void LocalDbFixture::exec(const QString &sql, const QVariantList &values) const
{
    withDb(m_path, [&](QSqlDatabase &db) {
        QSqlQuery q(db);
        q.prepare(sql);
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        if (!q.exec())
            qFatal("fixture: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    });
}

QVariant LocalDbFixture::scalar(const QString &sql) const
{
    QVariant result;
    withDb(m_path, [&](QSqlDatabase &db) {
        QSqlQuery q(db);
        if (!q.exec(sql))
            qFatal("fixture: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        if (q.next())
            result = q.value(0);
    });
    return result;
}

void LocalDbFixture::registerUser(int id, const QString &name) const
{
    exec(QStringLiteral("UPDATE usuarios_tb SET usuario_id=?, nome=?, email=?, UF=?"),
         {id, name, QStringLiteral("ana@exemplo.com.br"), QStringLiteral("Sergipe")});
}

void prepareQml(QQmlEngine &engine)
{
    static const bool styled = [] {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        return true;
    }();
    Q_UNUSED(styled);
    engine.addImportPath(QStringLiteral("qrc:/"));
}

QQuickItem *findItem(QQuickWindow *window, const QString &objectName)
{
    auto *item = window->findChild<QQuickItem *>(objectName);
    if (!item)
        qFatal("no item named %s in the design", qPrintable(objectName));
    return item;
}

void clickItem(QQuickWindow *window, const QString &objectName)
{
    QQuickItem *item = findItem(window, objectName);
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
}
