#pragma once

#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

// The work of the start that needs no window, done on a thread of its own from the first lines
// of main, on the second core, while the GUI thread reaches the display and builds the main
// window: the display plugin's libraries are loaded before the application object asks for them,
// fontconfig reads its configuration and font caches, and once the application object exists
// (FillFontDatabase) Qt's font database is filled from them. A font asked for on the GUI thread
// meanwhile waits for the fill behind Qt's lock instead of doing it again.
class TEarlyStart
{
public:
    TEarlyStart();
    // Waits for the thread; done before the application object goes (Wait).
    ~TEarlyStart();
    TEarlyStart(const TEarlyStart &) = delete;
    TEarlyStart &operator=(const TEarlyStart &) = delete;

    // Qt's font database may be filled now: the application object exists. Returns once
    // fontconfig has started (fontconfig has no lock for its start: a second start would read
    // everything again).
    void FillFontDatabase();
    // Returns once the thread has ended; without FillFontDatabase, once fontconfig has started.
    void Wait();

    // The display plugin the application object will load, if it is the usual one: X11 asked
    // for or left to the program, from Qt's own plugin folder. Empty otherwise.
    static QString DisplayPlugin();

private:
    void run(const QString &plugin);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_configured = false;
    enum class Next { Undecided, Fill, Stop } m_next = Next::Undecided;
    std::thread m_thread;
};
