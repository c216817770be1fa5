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

    // Closes the local connection (and with it every local query) and opens it again.
    void reconnectLocal();
    // Runs one statement on the local database through uqryLocalGeral; values are
    // bound to its placeholders in order.
    void executeLocal(const QString &statement, const QVariantList &values = {});

    // The tables a usable local database holds.
    static const QStringList localTables;

private:
    Dataset *localQuery(const QString &sql, const QStringList &fields);

    Connection *m_uniConnLocal;
    Dataset *m_uqryLocalGeral;
    Dataset *m_uqryLocalGlossario;
    Dataset *m_uqryLocalUsuario;
    Dataset *m_uqryLocalContatos;
    Dataset *m_uqryLocalTabelas;
    Dataset *m_uqryLocalPoderes;
    Dataset *m_uqryLocalDicionarios;
    Dataset *m_uqryMunEstFed;
};
