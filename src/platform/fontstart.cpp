/*
 * Two facts pass between the owner and the worker under one mutex and condition variable: the
 * worker reports that fontconfig has started, and the owner answers fill or stop. The first answer
 * stands.
 */
#include "fontstart.h"

#include <QFontDatabase>
#include <QStringList>

#include <fontconfig/fontconfig.h>

// m_thread is the last member declared, so the mutex and flags exist before run() touches them.
TFontStart::TFontStart()
    : m_thread([this] { run(); })
{
}

TFontStart::~TFontStart()
{
    Wait();
}

void TFontStart::FillDatabase()
{
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_configured; });
        if (m_next == Next::Undecided)
            m_next = Next::Fill;
    }
    m_changed.notify_all();
}

void TFontStart::Wait()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_next == Next::Undecided)
            m_next = Next::Stop;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void TFontStart::run()
{
    FcInit();
    std::unique_lock<std::mutex> lock(m_mutex);
    m_configured = true;
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return m_next != Next::Undecided; });
    if (m_next == Next::Fill) {
        // Unlocked first, so that Wait can take the mutex while the fill runs.
        lock.unlock();
        // The first question to the database fills it from fontconfig's list of fonts.
        QFontDatabase::families();
    }
}
