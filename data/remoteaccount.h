#pragma once

#include <QObject>

class Connection;
class Dataset;
class Settings;

// The account's side of the server: the connection uniConnRemoto and the queries that
// registration, the profile and suggestions run on it. The data module keeps it on its
// remote worker's thread, where every use of it runs (TDModulo::remote).
class RemoteAccount : public QObject
{
    Q_OBJECT

public:
    explicit RemoteAccount(const Settings &settings, QObject *parent = nullptr);

    // Connecting is uniConnRemoto()->open(), a no-op when connected; opening a query
    // connects first.
    [[nodiscard]] Connection *uniConnRemoto() const { return m_uniConnRemoto; }
    [[nodiscard]] Dataset *uqryRemotoUsuario() const { return m_uqryRemotoUsuario; }
    [[nodiscard]] Dataset *uqryRemotoSugestoes() const { return m_uqryRemotoSugestoes; }
    // Disconnects uniConnRemoto (closing every query on it) and connects it afresh.
    void reconnectRemote();

private:
    Connection *m_uniConnRemoto;
    Dataset *m_uqryRemotoUsuario = nullptr;
    Dataset *m_uqryRemotoSugestoes = nullptr;
};
