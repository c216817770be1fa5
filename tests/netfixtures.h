#pragma once

#include <QString>
#include <memory>

class QThread;

// A port on 127.0.0.1 that accepts connections and never answers. Once it is gone,
// nothing listens there.
class SilentPort
{
public:
    // On `port`, or on a free one.
    explicit SilentPort(int port = 0);
    ~SilentPort();
    SilentPort(const SilentPort &) = delete;
    SilentPort &operator=(const SilentPort &) = delete;
    [[nodiscard]] int port() const { return m_port; }
    // Whether a client has connected, waiting up to `timeoutMs` for one.
    [[nodiscard]] bool reached(int timeoutMs) const;

private:
    int m_fd;
    int m_port = 0;
};

// A proxy on 127.0.0.1 in front of a server, which holds every answer of the server for
// a while before passing it on, as a slow network does. It runs on a thread of its own,
// so that it goes on while the thread that uses it waits.
class DelayProxy
{
public:
    DelayProxy(const QString &host, int port, int delayMs);
    ~DelayProxy();
    DelayProxy(const DelayProxy &) = delete;
    DelayProxy &operator=(const DelayProxy &) = delete;
    [[nodiscard]] int port() const { return m_port; }

private:
    std::unique_ptr<QThread> m_thread;
    int m_port = 0;
};
