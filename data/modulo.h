#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class Connection;
class Dataset;
class Settings;

// The data module: the local connection and its fixed queries (and, on the remote
// side, the server connection and its queries). Every database access goes through it.
class TDModulo : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("dataset.h")
    QML_ELEMENT
    QML_UNCREATABLE("The data module is created at start-up.")
    Q_PROPERTY(Dataset *uqryLocalUsuario READ uqryLocalUsuario CONSTANT)
    Q_PROPERTY(Dataset *uqryLocalGlossario READ uqryLocalGlossario CONSTANT)
    Q_PROPERTY(Dataset *uqryLocalContatos READ uqryLocalContatos CONSTANT)
    Q_PROPERTY(Dataset *uqryLocalPoderes READ uqryLocalPoderes CONSTANT)
    Q_PROPERTY(Dataset *uqryLocalDicionarios READ uqryLocalDicionarios CONSTANT)

public:
    explicit TDModulo(const Settings &settings, QObject *parent = nullptr);

    [[nodiscard]] Connection *uniConnLocal() const { return m_uniConnLocal; }
    [[nodiscard]] Dataset *uqryLocalGeral() const { return m_uqryLocalGeral; }
    [[nodiscard]] Dataset *uqryLocalGlossario() const { return m_uqryLocalGlossario; }
    [[nodiscard]] Dataset *uqryLocalUsuario() const { return m_uqryLocalUsuario; }
    [[nodiscard]] Dataset *uqryLocalContatos() const { return m_uqryLocalContatos; }
    [[nodiscard]] Dataset *uqryLocalTabelas() const { return m_uqryLocalTabelas; }
    [[nodiscard]] Dataset *uqryLocalPoderes() const { return m_uqryLocalPoderes; }
    [[nodiscard]] Dataset *uqryLocalDicionarios() const { return m_uqryLocalDicionarios; }
    [[nodiscard]] Dataset *uqryMunEstFed() const { return m_uqryMunEstFed; }

    // The server's side. Connecting is uniConnRemoto()->open(), a no-op when connected;
    // opening a remote query connects first.
    [[nodiscard]] Connection *uniConnRemoto() const { return m_uniConnRemoto; }
    [[nodiscard]] Dataset *uqryRemotoUsuario() const { return m_uqryRemotoUsuario; }
    [[nodiscard]] Dataset *uqryRemotoTabelas() const { return m_uqryRemotoTabelas; }
    [[nodiscard]] Dataset *uqryRemotoGlossario() const { return m_uqryRemotoGlossario; }
    [[nodiscard]] Dataset *uqryRemotoPoderes() const { return m_uqryRemotoPoderes; }
    [[nodiscard]] Dataset *uqryRemotoDicionarios() const { return m_uqryRemotoDicionarios; }
    [[nodiscard]] Dataset *uqryRemotoContatos() const { return m_uqryRemotoContatos; }
    [[nodiscard]] Dataset *uqryRemotoSugestoes() const { return m_uqryRemotoSugestoes; }
    // Disconnects uniConnRemoto (closing every remote query) and connects it afresh.
    void reconnectRemote();

    // Closes the local connection (and with it every local query) and opens it again.
    void reconnectLocal();
    // Runs one statement on the local database through uqryLocalGeral; values are
    // bound to its placeholders in order.
    void executeLocal(const QString &statement, const QVariantList &values = {});

    // The tables a usable local database holds.
    static const QStringList localTables;

private:
    Dataset *localQuery(const QString &sql, const QStringList &fields);
    void createRemote(const Settings &settings);
    Dataset *remoteQuery(const QString &sql, const QStringList &fields);

    Connection *m_uniConnLocal;
    Dataset *m_uqryLocalGeral;
    Dataset *m_uqryLocalGlossario;
    Dataset *m_uqryLocalUsuario;
    Dataset *m_uqryLocalContatos;
    Dataset *m_uqryLocalTabelas;
    Dataset *m_uqryLocalPoderes;
    Dataset *m_uqryLocalDicionarios;
    Dataset *m_uqryMunEstFed;

    Connection *m_uniConnRemoto = nullptr;
    Dataset *m_uqryRemotoUsuario = nullptr;
    Dataset *m_uqryRemotoTabelas = nullptr;
    Dataset *m_uqryRemotoGlossario = nullptr;
    Dataset *m_uqryRemotoPoderes = nullptr;
    Dataset *m_uqryRemotoDicionarios = nullptr;
    Dataset *m_uqryRemotoContatos = nullptr;
    Dataset *m_uqryRemotoSugestoes = nullptr;
};
