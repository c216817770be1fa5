#pragma once

#include <QHash>
#include <QObject>
#include <QTcpServer>
#include <QUrl>
#include <vector>

// The command line of the application object of a program that opens web pages (a
// test, a benchmark, the screenshots): its own, plus the engine's rule that no name is
// ever looked up, so that nothing but 127.0.0.1 is reached. Also, as root, Chromium's
// sandbox is switched off: it cannot run as root, and these programs open only their
// own pages. Make it before the application object, which takes argc and argv.
class WebEngineArguments
{
public:
    WebEngineArguments(int argc, char **argv);
    int argc;
    char **argv() { return m_argv.data(); }

private:
    QList<QByteArray> m_arguments;
    std::vector<char *> m_argv;
};

// A small web server on 127.0.0.1 for the tests that open web pages: it answers every
// GET with a page of its own (never cached, titled with the path unless given one) and
// counts the requests for each path.
class WebServer : public QObject
{
    Q_OBJECT

public:
    // Listens on `port`, or on a free one.
    explicit WebServer(quint16 port = 0);

    [[nodiscard]] quint16 port() const { return m_server.serverPort(); }
    [[nodiscard]] QUrl url(const QString &path) const;
    // The page served at `path`, in place of the plain one.
    void setPage(const QString &path, const QString &html) { m_pages.insert(path, html); }
    [[nodiscard]] int requests(const QString &path) const { return m_requests.value(path); }
    // Requests for pages, not counting the browser's own for the site's icon.
    [[nodiscard]] int pageRequests() const;
    void close() { m_server.close(); }

    // A port of 127.0.0.1 where nothing listens.
    static quint16 closedPort();

private:
    void answer(QTcpSocket *socket);

    QTcpServer m_server;
    QHash<QString, QString> m_pages;
    QHash<QString, int> m_requests;
};
