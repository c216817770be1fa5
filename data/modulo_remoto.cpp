// The data module's remote side: the server connection and its fixed queries.

#include "connection.h"
#include "dataset.h"
#include "modulo.h"
#include "settings.h"

void TDModulo::createRemote(const Settings &settings)
{
    m_uniConnRemoto = new Connection(QStringLiteral("QMYSQL"), QStringLiteral("remoto"), this);
    m_uniConnRemoto->setHost(settings.remoteHost(), settings.remotePort());
    m_uniConnRemoto->setDatabaseName(settings.remoteDatabase());
    m_uniConnRemoto->setCredentials(settings.remoteUser(), settings.remotePassword());
    // Every call blocks the screen: a dead or silent server must give up in bounded
    // time. Found rows, not changed ones, tell whether an UPDATE reached its row.
    const int timeout = settings.remoteTimeoutSeconds();
    m_uniConnRemoto->setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;"
                                                      "MYSQL_OPT_READ_TIMEOUT=%2;"
                                                      "MYSQL_OPT_WRITE_TIMEOUT=%2;"
                                                      "CLIENT_FOUND_ROWS")
                                           .arg(timeout)
                                           .arg(3 * timeout));

    m_uqryRemotoUsuario =
        remoteQuery(QStringLiteral("SELECT usuario_id, nome, email, senha, data_cadastro, "
                                   "PerfilProfissional, UF FROM usuarios_tb WHERE email=:parEmail"),
                    {QStringLiteral("usuario_id"), QStringLiteral("nome"), QStringLiteral("email"),
                     QStringLiteral("senha"), QStringLiteral("data_cadastro"),
                     QStringLiteral("PerfilProfissional"), QStringLiteral("UF")});
    m_uqryRemotoUsuario->setUpdateTable(QStringLiteral("usuarios_tb"),
                                        QStringLiteral("usuario_id"));
    m_uqryRemotoUsuario->setRequired({QStringLiteral("nome"), QStringLiteral("email"),
                                      QStringLiteral("senha"), QStringLiteral("data_cadastro"),
                                      QStringLiteral("PerfilProfissional"), QStringLiteral("UF")});

    m_uqryRemotoTabelas =
        remoteQuery(QStringLiteral("SELECT * FROM tabelas_tb WHERE tabela=:parTabela"),
                    {QStringLiteral("Id"), QStringLiteral("tabela"), QStringLiteral("Atualizacao"),
                     QStringLiteral("Data"), QStringLiteral("Registros")});
    m_uqryRemotoGlossario =
        remoteQuery(QStringLiteral("SELECT * FROM termos_tb ORDER BY termo"),
                    {QStringLiteral("Id"), QStringLiteral("termo"), QStringLiteral("definicao")});
    m_uqryRemotoPoderes = remoteQuery(QStringLiteral("SELECT * FROM poderes_tb ORDER BY descricao"),
                                      {QStringLiteral("Id"), QStringLiteral("Modulo"),
                                       QStringLiteral("Tipo"), QStringLiteral("Link"),
                                       QStringLiteral("Descricao"), QStringLiteral("Definicao")});
    m_uqryRemotoDicionarios =
        remoteQuery(QStringLiteral("SELECT * FROM dicionarios_tb ORDER BY termo"),
                    {QStringLiteral("Id"), QStringLiteral("IdPoder"), QStringLiteral("Termo"),
                     QStringLiteral("Definicao")});
    m_uqryRemotoContatos = remoteQuery(
        QStringLiteral("SELECT * FROM contatos_tb ORDER BY Orgao"),
        {QStringLiteral("Id"), QStringLiteral("orgao"), QStringLiteral("chefe"),
         QStringLiteral("assessor"), QStringLiteral("site"), QStringLiteral("email_assessor"),
         QStringLiteral("email_gabinete"), QStringLiteral("fone1_assessor"),
         QStringLiteral("fone2_assessor"), QStringLiteral("fone1_gabinete"),
         QStringLiteral("cargo"), QStringLiteral("Esfera"), QStringLiteral("fone3_assessor")});

    m_uqryRemotoSugestoes =
        remoteQuery(QStringLiteral("SELECT * FROM sugestoes_tb WHERE IdUser =:parIdUser"),
                    {QStringLiteral("Id"), QStringLiteral("IdUser"), QStringLiteral("Mensagm"),
                     QStringLiteral("Data"), QStringLiteral("Hora")});
    m_uqryRemotoSugestoes->setUpdateTable(QStringLiteral("sugestoes_tb"), QStringLiteral("Id"));
    m_uqryRemotoSugestoes->setRequired({QStringLiteral("IdUser"), QStringLiteral("Mensagm"),
                                        QStringLiteral("Data"), QStringLiteral("Hora")});
}

Dataset *TDModulo::remoteQuery(const QString &sql, const QStringList &fields)
{
    auto *query = new Dataset(m_uniConnRemoto, sql, this);
    query->setFields(fields);
    return query;
}

void TDModulo::reconnectRemote()
{
    m_uniConnRemoto->close();
    m_uniConnRemoto->open();
}
