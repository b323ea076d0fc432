#include "mpvsession.h"

#include "mpvlib.h"

#include <clocale>

Q_LOGGING_CATEGORY(lcEngine, "velloren.engine", QtWarningMsg)

namespace {

// Engines running now; the engine's library is loaded while there is one.
int g_sessions = 0;

// How often a wait wakes up to run its `meanwhile` work.
constexpr double kMeanwhileStepS = 0.005;

// The quietest level of engine messages the category shows now: the engine leaves the others
// unsent.
const char *logLevel()
{
    if (lcEngine().isDebugEnabled())
        return "v";
    if (lcEngine().isInfoEnabled())
        return "info";
    return "warn";
}

void logMessage(const mpv_event_log_message &message)
{
    const QString text = QStringLiteral("[%1] %2").arg(QString::fromUtf8(message.prefix),
                                                       QString::fromUtf8(message.text).trimmed());
    switch (message.log_level) {
    case MPV_LOG_LEVEL_FATAL:
    case MPV_LOG_LEVEL_ERROR:
        qCCritical(lcEngine).noquote() << text;
        break;
    case MPV_LOG_LEVEL_WARN:
        qCWarning(lcEngine).noquote() << text;
        break;
    case MPV_LOG_LEVEL_INFO:
        qCInfo(lcEngine).noquote() << text;
        break;
    default:
        qCDebug(lcEngine).noquote() << text;
        break;
    }
}

// Logs that the engine refused to set `name` to `value`, with its reason.
void logRefusal(const char *what, const QByteArray &name, const QByteArray &value, int error)
{
    qCWarning(lcEngine, "The engine refused the %s %s=%s: %s", what, name.constData(),
              value.constData(), qUtf8Printable(TMpvSession::errorText(error)));
}

} // namespace

TMpvNode::TMpvNode()
    : m_node(std::make_unique<mpv_node>())
{
    m_node->format = MPV_FORMAT_NONE;
}

TMpvNode::~TMpvNode()
{
    if (m_node->format != MPV_FORMAT_NONE)
        mpvlib::api().free_node_contents(m_node.get());
}

std::optional<qint64> TMpvNode::intAt(const char *key) const
{
    if (m_node->format != MPV_FORMAT_NODE_MAP)
        return std::nullopt;
    const mpv_node_list *map = m_node->u.list;
    for (int i = 0; i < map->num; ++i)
        if (qstrcmp(map->keys[i], key) == 0 && map->values[i].format == MPV_FORMAT_INT64)
            return map->values[i].u.int64;
    return std::nullopt;
}

QString TMpvSession::errorText(int error)
{
    if (error < 0 && mpvlib::loaded()) {
        const char *text = mpvlib::api().error_string(error);
        if (text && *text && qstrcmp(text, "unknown error") != 0)
            return QString::fromUtf8(text);
    }
    return QStringLiteral("Unknown error code");
}

std::unique_ptr<TMpvSession> TMpvSession::start(const QList<TMpvOption> &options, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return nullptr;
    };
    // The engine reads numbers in the C locale and refuses to start in any other.
    std::setlocale(LC_NUMERIC, "C");
    QString why;
    if (!mpvlib::load(&why))
        return fail(QStringLiteral("The media engine (libmpv) could not be loaded: %1").arg(why));
    mpv_handle *mpv = mpvlib::api().create();
    if (!mpv)
        return fail(errorText(MPV_ERROR_NOMEM));
    // Owned from here on: every way out destroys the engine.
    std::unique_ptr<TMpvSession> session(new TMpvSession(mpv));
    for (const TMpvOption &option : options)
        if (!session->setOption(option) && option.required)
            return fail(QStringLiteral("The media engine refused the option %1")
                            .arg(QString::fromUtf8(option.name)));
    const int result = mpvlib::api().initialize(mpv);
    if (result < 0) {
        qCWarning(lcEngine).noquote() << "The engine did not start:" << errorText(result);
        return fail(errorText(result));
    }
    const int logged = mpvlib::api().request_log_messages(mpv, logLevel());
    if (logged < 0)
        qCWarning(lcEngine).noquote()
            << "The engine's messages are not to be had:" << errorText(logged);
    return session;
}

TMpvSession::TMpvSession(mpv_handle *mpv)
    : m_mpv(mpv)
{
    ++g_sessions;
}

TMpvSession::~TMpvSession()
{
    // No engine thread calls back once the callback is cleared.
    mpvlib::api().set_wakeup_callback(m_mpv, nullptr, nullptr);
    // Returns once the engine's threads have ended.
    mpvlib::api().terminate_destroy(m_mpv);
    // The last engine gone, its library goes too, with what it brought.
    if (--g_sessions == 0)
        mpvlib::unload();
}

bool TMpvSession::setOption(const TMpvOption &option)
{
    const int result =
        mpvlib::api().set_option_string(m_mpv, option.name.constData(), option.value.constData());
    if (result < 0)
        logRefusal("option", option.name, option.value, result);
    return result >= 0;
}

bool TMpvSession::setProperty(const char *name, const char *value)
{
    const int result = mpvlib::api().set_property_string(m_mpv, name, value);
    if (result < 0)
        logRefusal("property", name, value, result);
    return result >= 0;
}

bool TMpvSession::setFlag(const char *name, bool value)
{
    int flag = value ? 1 : 0;
    const int result = mpvlib::api().set_property(m_mpv, name, MPV_FORMAT_FLAG, &flag);
    if (result < 0)
        logRefusal("property", name, value ? "yes" : "no", result);
    return result >= 0;
}

std::optional<double> TMpvSession::doubleProperty(const char *name) const
{
    double value = 0;
    if (mpvlib::api().get_property(m_mpv, name, MPV_FORMAT_DOUBLE, &value) < 0)
        return std::nullopt;
    return value;
}

std::optional<qint64> TMpvSession::intProperty(const char *name) const
{
    int64_t value = 0;
    if (mpvlib::api().get_property(m_mpv, name, MPV_FORMAT_INT64, &value) < 0)
        return std::nullopt;
    return value;
}

bool TMpvSession::flag(const char *name) const
{
    int value = 0;
    return mpvlib::api().get_property(m_mpv, name, MPV_FORMAT_FLAG, &value) >= 0 && value;
}

int TMpvSession::command(const char *const *args, TMpvNode *result)
{
    // The engine takes the arguments as mutable, but only reads them.
    auto **argv = const_cast<const char **>(args);
    const int error = result ? mpvlib::api().command_ret(m_mpv, argv, result->get())
                             : mpvlib::api().command(m_mpv, argv);
    if (error < 0)
        qCWarning(lcEngine, "The engine's command %s failed: %s", args[0],
                  qUtf8Printable(errorText(error)));
    return error;
}

void TMpvSession::observeFlag(const char *name)
{
    const int result = mpvlib::api().observe_property(m_mpv, 0, name, MPV_FORMAT_FLAG);
    if (result < 0)
        qCWarning(lcEngine, "The engine does not report %s: %s", name,
                  qUtf8Printable(errorText(result)));
}

void TMpvSession::SetEventHandler(std::function<void(const mpv_event &)> handler)
{
    m_onEvent = std::move(handler);
}

void TMpvSession::SetWakeup(std::function<void()> wakeup)
{
    // Cleared first: the engine's thread never sees the function half-assigned.
    mpvlib::api().set_wakeup_callback(m_mpv, nullptr, nullptr);
    m_wakeup = std::move(wakeup);
    if (m_wakeup)
        mpvlib::api().set_wakeup_callback(
            m_mpv, [](void *self) { static_cast<TMpvSession *>(self)->m_wakeup(); }, this);
}

void TMpvSession::handle(const mpv_event &event)
{
    if (event.event_id == MPV_EVENT_LOG_MESSAGE)
        logMessage(*static_cast<const mpv_event_log_message *>(event.data));
    else if (m_onEvent)
        m_onEvent(event);
}

void TMpvSession::drain()
{
    for (;;) {
        const mpv_event *event = mpvlib::api().wait_event(m_mpv, 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        handle(*event);
    }
}

bool TMpvSession::waitUntil(const std::function<bool()> &done, QDeadlineTimer deadline,
                            const std::function<void()> &meanwhile)
{
    while (!done()) {
        const qint64 left = deadline.remainingTime();
        if (left == 0)
            return false;
        double timeout = left < 0 ? 1e9 : double(left) / 1000.0;
        if (meanwhile)
            timeout = qMin(timeout, kMeanwhileStepS);
        handle(*mpvlib::api().wait_event(m_mpv, timeout));
        if (meanwhile)
            meanwhile();
    }
    return true;
}
