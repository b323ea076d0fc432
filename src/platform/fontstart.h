#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

// The font machinery's start, on a thread of its own from the first lines of main: fontconfig
// reads its configuration and font caches while the application object connects to the display,
// and once that object exists (FillDatabase) Qt's font database is filled from them while the
// main window is being built. A font asked for on the GUI thread meanwhile waits for the fill
// behind Qt's lock instead of doing it again.
class TFontStart
{
public:
    TFontStart();
    // Waits for the thread; done before the application object goes (Wait).
    ~TFontStart();
    TFontStart(const TFontStart &) = delete;
    TFontStart &operator=(const TFontStart &) = delete;

    // Qt's font database may be filled now: the application object exists. Returns once
    // fontconfig has started (fontconfig has no lock for its start: a second start would read
    // everything again).
    void FillDatabase();
    // Returns once the thread has ended; without FillDatabase, once fontconfig has started.
    void Wait();

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_configured = false;
    enum class Next { Undecided, Fill, Stop } m_next = Next::Undecided;
    std::thread m_thread;
};
