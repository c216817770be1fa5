#include "modulo.h"

#include "collation.h"
#include "connection.h"
#include "dataset.h"
#include "errors.h"
#include "settings.h"

#include <QSqlDatabase>

const QStringList TDModulo::localTables = {
    QStringLiteral("termos_tb"),   QStringLiteral("poderes_tb"), QStringLiteral("dicionarios_tb"),
    QStringLiteral("contatos_tb"), QStringLiteral("tabelas_tb"), QStringLiteral("usuarios_tb")};

namespace {
const QStringList contatosFields = {QStringLiteral("Id"),
                                    QStringLiteral("orgao"),
                                    QStringLiteral("chefe"),
                                    QStringLiteral("assessor"),
                                    QStringLiteral("site"),
                                    QStringLiteral("email_assessor"),
                                    QStringLiteral("email_gabinete"),
                                    QStringLiteral("fone1_assessor"),
                                    QStringLiteral("fone2_assessor"),
                                    QStringLiteral("fone3_assessor"),
                                    QStringLiteral("fone1_gabinete"),
                                    QStringLiteral("cargo"),
                                    QStringLiteral("esfera")};

void prepareLocal(QSqlDatabase &db)
{
    Collation::registerOn(db);
    const QStringList present = db.tables();
    for (const QString &table : TDModulo::localTables) {
        if (!present.contains(table, Qt::CaseInsensitive))
            throw DbError(TDModulo::tr("O banco de dados local em \"%1\" está incompleto: "
                                       "falta a tabela %2.")
                              .arg(db.databaseName(), table));
    }
}
} // namespace

TDModulo::TDModulo(const Settings &settings, QObject *parent)
    : QObject(parent),
      m_uniConnLocal(new Connection(QStringLiteral("QSQLITE"), QStringLiteral("local"), this)),
      m_uqryLocalGeral(localQuery({}, {})),
      m_uqryLocalGlossario(
          localQuery(QStringLiteral("SELECT * FROM termos_tb ORDER BY termo"),
                     {QStringLiteral("Id"), QStringLiteral("termo"), QStringLiteral("definicao")})),
      m_uqryLocalUsuario(localQuery(QStringLiteral("SELECT * FROM usuarios_tb"),
                                    {QStringLiteral("usuario_id"), QStringLiteral("nome"),
                                     QStringLiteral("email"), QStringLiteral("UF")})),
      m_uqryLocalContatos(localQuery(
          QStringLiteral("SELECT * FROM contatos_tb WHERE esfera=:parEsfera ORDER BY orgao"),
          contatosFields)),
      m_uqryLocalTabelas(
          localQuery(QStringLiteral("SELECT * FROM tabelas_tb WHERE tabela=:parTabela"),
                     {QStringLiteral("Id"), QStringLiteral("tabela"), QStringLiteral("Atualizacao"),
                      QStringLiteral("Data"), QStringLiteral("registros")})),
      m_uqryLocalPoderes(localQuery(
          QStringLiteral("SELECT * FROM poderes_tb WHERE modulo=:parModulo ORDER BY Descricao"),
          {QStringLiteral("Id"), QStringLiteral("Modulo"), QStringLiteral("Tipo"),
           QStringLiteral("Link"), QStringLiteral("Descricao"), QStringLiteral("Definicao")})),
      m_uqryLocalDicionarios(localQuery(
          QStringLiteral("SELECT * FROM dicionarios_tb WHERE IdPoder=:parIdPoder ORDER BY termo"),
          {QStringLiteral("Id"), QStringLiteral("IdPoder"), QStringLiteral("termo"),
           QStringLiteral("definicao")})),
      m_uqryMunEstFed(localQuery(QStringLiteral("SELECT Esfera FROM contatos_tb GROUP BY esfera"),
                                 {QStringLiteral("esfera")}))
{
    m_uniConnLocal->setDatabaseName(settings.localDatabasePath());
    m_uniConnLocal->setOpenCheck(prepareLocal);
    createRemote(settings);
}

Dataset *TDModulo::localQuery(const QString &sql, const QStringList &fields)
{
    auto *query = new Dataset(m_uniConnLocal, sql, this);
    query->setFields(fields);
    return query;
}

void TDModulo::reconnectLocal()
{
    m_uniConnLocal->close();
    m_uniConnLocal->open();
}

void TDModulo::executeLocal(const QString &statement, const QVariantList &values)
{
    m_uqryLocalGeral->close();
    m_uqryLocalGeral->setSql(statement);
    for (int i = 0; i < values.size(); ++i)
        m_uqryLocalGeral->setParam(i, values.at(i));
    m_uqryLocalGeral->execute();
}
