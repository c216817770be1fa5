#include "tests/webfixtures.h"

#include "screens/browser/engine.h"

#include <QTcpSocket>
#include <unistd.h>

WebEngineArguments::WebEngineArguments(int count, char **arguments)
{
    for (int i = 0; i < count; ++i)
        m_arguments.append(arguments[i]);
    // One argument with blanks: the engine's environment variable would split it.
    m_arguments << "--webEngineArgs"
                << "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1";
    for (QByteArray &argument : m_arguments)
        m_argv.push_back(argument.data());
    m_argv.push_back(nullptr);
    argc = int(m_arguments.size());
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    BrowserEngine::prepare();
}

WebServer::WebServer(quint16 port)
{
    if (!m_server.listen(QHostAddress::LocalHost, port))
        qFatal("web server: cannot listen on 127.0.0.1:%u", unsigned(port));
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
        }
    });
}

QUrl WebServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path));
}

int WebServer::pageRequests() const
{
    int count = 0;
    for (auto it = m_requests.cbegin(); it != m_requests.cend(); ++it) {
        if (it.key() != QLatin1String("/favicon.ico"))
            count += it.value();
    }
    return count;
}

quint16 WebServer::closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort(); // free again once the probe is gone
}

void WebServer::answer(QTcpSocket *socket)
{
    // Answer once the request's head is in: "GET /path HTTP/1.1" ... blank line.
    const QByteArray head = socket->peek(socket->bytesAvailable());
    if (!head.contains("\r\n\r\n"))
        return;
    socket->readAll();
    const QList<QByteArray> line = head.left(head.indexOf("\r\n")).split(' ');
    const QString path = line.size() > 1 ? QString::fromLatin1(line.at(1)) : QString();
    ++m_requests[path];

    const QString html = m_pages.value(
        path, QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title>"
                             "</head><body><h1>%1</h1></body></html>")
                  .arg(path.toHtmlEscaped()));
    const QByteArray body = html.toUtf8();
    const bool found = path != QLatin1String("/favicon.ico");
    socket->write((found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                  QByteArray("Content-Type: text/html; charset=utf-8\r\n"
                             "Cache-Control: no-cache, no-store\r\n"
                             "Connection: close\r\n"
                             "Content-Length: ") +
                  QByteArray::number(body.size()) + "\r\n\r\n" + body);
    socket->disconnectFromHost();
}
