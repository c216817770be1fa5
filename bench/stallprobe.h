#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

// The longest time the event loop goes unserved, seen by a precise 1 ms timer: from
// start() to stop(), the longest gap between two of its turns.
class StallProbe
{
public:
    StallProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { turn(); });
    }
    void start()
    {
        m_last = 0;
        m_longest = 0;
        m_clock.start();
        m_timer.start();
    }
    // Returns the time since start(), in ms.
    double stop()
    {
        turn();
        m_timer.stop();
        return m_last / 1e6;
    }
    [[nodiscard]] double longestMs() const { return m_longest / 1e6; }

private:
    void turn()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};
