#include "tests/netfixtures.h"

#include <QPointer>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

SilentPort::SilentPort(int port) : m_fd(::socket(AF_INET, SOCK_STREAM, 0))
{
    const int reuse = 1;
    ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(port));
    socklen_t length = sizeof address;
    auto *raw = reinterpret_cast<sockaddr *>(&address);
    if (m_fd < 0 || ::bind(m_fd, raw, length) != 0 || ::listen(m_fd, 4) != 0 ||
        ::getsockname(m_fd, raw, &length) != 0)
        qFatal("cannot open a listening port");
    m_port = ntohs(address.sin_port);
}

SilentPort::~SilentPort()
{
    ::close(m_fd);
}

bool SilentPort::reached(int timeoutMs) const
{
    pollfd waiting{m_fd, POLLIN, 0};
    return ::poll(&waiting, 1, timeoutMs) == 1;
}

namespace {
// One client's connection through the proxy: what the client sends goes on at once;
// what the server answers, after the delay.
void relay(QTcpSocket *client, const QString &host, int port, int delayMs)
{
    auto *server = new QTcpSocket(client);
    QObject::connect(client, &QTcpSocket::readyRead, server,
                     [client, server] { server->write(client->readAll()); });
    QObject::connect(server, &QTcpSocket::readyRead, client, [client, server, delayMs] {
        const QByteArray answer = server->readAll();
        QTimer::singleShot(delayMs, client, [client, answer] { client->write(answer); });
    });
    QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    QObject::connect(server, &QTcpSocket::disconnected, client, [client, delayMs] {
        QTimer::singleShot(delayMs, client, [client] { client->disconnectFromHost(); });
    });
    server->connectToHost(host, quint16(port));
    // Bytes the client sent before the server was reached wait in the client's buffer.
    QObject::connect(server, &QTcpSocket::connected, client,
                     [client, server] { server->write(client->readAll()); });
}
} // namespace

DelayProxy::DelayProxy(const QString &host, int port, int delayMs)
    : m_thread(std::make_unique<QThread>())
{
    QSemaphore ready;
    auto *listener = new QTcpServer;
    listener->moveToThread(m_thread.get());
    QObject::connect(m_thread.get(), &QThread::started, listener, [&, listener] {
        if (!listener->listen(QHostAddress::LocalHost))
            qFatal("the proxy cannot listen");
        m_port = listener->serverPort();
        QObject::connect(listener, &QTcpServer::newConnection, listener,
                         [listener, host, port, delayMs] {
                             while (QTcpSocket *client = listener->nextPendingConnection())
                                 relay(client, host, port, delayMs);
                         });
        ready.release();
    });
    QObject::connect(m_thread.get(), &QThread::finished, listener, &QObject::deleteLater);
    m_thread->start();
    ready.acquire();
}

DelayProxy::~DelayProxy()
{
    m_thread->quit();
    m_thread->wait();
}
