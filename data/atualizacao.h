#pragma once

#include <QDate>
#include <QElapsedTimer>
#include <QString>
#include <QVariant>
#include <functional>

class TDModulo;
struct ContentTable;

// What a content update shows while it runs, and how it lets the screen live: the
// main screen's page moves and its progress page.
struct UpdateScreen
{
    // Slides to the progress page (reloads) or back to the menu (end of a run).
    std::function<void()> goToProgressPage;
    std::function<void()> goToMenuPage;
    std::function<void(const QString &)> setStatus;
    std::function<void(double minimum, double maximum)> setBarRange;
    std::function<void(double position)> setBarPosition;
    // Lets the event loop handle what is pending, once.
    std::function<void()> yield;
};

// The content update: compares the local and the remote version row of each content
// table and replaces every table whose local version is lower with the remote copy.
// Each table's reload runs in one local transaction, so it lands whole or not at all;
// a write of the user's at one of its yields interrupts it (the write is never undone),
// and the table is done again.
class ContentUpdate
{
public:
    ContentUpdate(TDModulo *dm, UpdateScreen screen);

    // Connects the remote database; false, and nothing else done, when it cannot.
    [[nodiscard]] bool connectRemote();
    // The checks and reloads, then the move to the menu. A failure rolls back the
    // table being reloaded and is thrown.
    void run();
    // True while a run is under way (also while it is at a yield).
    [[nodiscard]] bool isRunning() const { return m_running; }

private:
    struct Version
    {
        QVariant id;
        qint64 atualizacao = 0;
        QDate data;
        QVariant registros;
    };
    // False when a write of the user's interrupted the reload of the table.
    [[nodiscard]] bool check(const ContentTable &table);
    void reload(const ContentTable &table, const Version &version);
    // Returns how many rows it stored.
    qint64 copyRows(const ContentTable &table);
    // Throws Interrupted when a write of the user's at the yield interrupted the reload.
    void yield();
    [[nodiscard]] bool yieldDue() const;
    struct Interrupted
    {};

    TDModulo *m_dm;
    UpdateScreen m_screen;
    bool m_running = false;
    bool m_interrupted = false;
    QElapsedTimer m_sinceYield;
    QElapsedTimer m_sinceWrite;
};
