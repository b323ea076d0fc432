#include "earlystart.h"

#include <QFile>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QStringList>

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>

TEarlyStart::TEarlyStart()
    : m_thread([this, plugin = DisplayPlugin()] { run(plugin); })
{
}

TEarlyStart::~TEarlyStart()
{
    Wait();
}

QString TEarlyStart::DisplayPlugin()
{
    // Another plugin, or plugins from elsewhere: the application object finds its own.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if ((!platform.isEmpty() && platform != "xcb" && !platform.startsWith("wayland")) ||
        !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM_PLUGIN_PATH") ||
        !qEnvironmentVariableIsEmpty("QT_PLUGIN_PATH"))
        return {};
    return QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms/libqxcb.so");
}

void TEarlyStart::FillFontDatabase()
{
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_configured; });
        if (m_next == Next::Undecided)
            m_next = Next::Fill;
    }
    m_changed.notify_all();
}

void TEarlyStart::Wait()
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

void TEarlyStart::run(const QString &plugin)
{
    // Loaded as Qt loads a plugin, and kept: the application object's own load of it finds it
    // there. A plugin that is missing or does not load is left to the application object.
    if (!plugin.isEmpty())
        dlopen(QFile::encodeName(plugin).constData(), RTLD_LAZY | RTLD_LOCAL);
    FcInit();
    std::unique_lock<std::mutex> lock(m_mutex);
    m_configured = true;
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return m_next != Next::Undecided; });
    if (m_next == Next::Fill) {
        lock.unlock();
        // The first question to the database fills it from fontconfig's list of fonts.
        QFontDatabase::families();
    }
}
