#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QLoggingCategory>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

struct mpv_handle;
struct mpv_event;
struct mpv_node;

// The engine's own messages, and the program's complaints about the engine. Warnings and errors
// show by default; QT_LOGGING_RULES="velloren.engine.debug=true" shows everything the engine
// says, down to its verbose messages.
Q_DECLARE_LOGGING_CATEGORY(lcEngine)

// An option given to the engine before it starts. A required option the engine refuses keeps the
// session from starting; any refusal is logged.
struct TMpvOption
{
    QByteArray name;
    QByteArray value;
    bool required = true;
};

// Holds the result of an engine command and frees what the engine allocated for it.
class TMpvNode
{
public:
    TMpvNode();
    ~TMpvNode();
    TMpvNode(const TMpvNode &) = delete;
    TMpvNode &operator=(const TMpvNode &) = delete;

    mpv_node *get() { return m_node.get(); }
    // The integer under `key` of a map result; nothing for another result or type.
    std::optional<qint64> intAt(const char *key) const;

private:
    std::unique_ptr<mpv_node> m_node;
};

// One running engine (libmpv handle): started with its options by start(), destroyed with the
// session. The engine's library is unloaded when the last session ends. Every call that can fail
// checks the engine's answer and logs a refusal with its name and the engine's reason. Events are
// handed to the handler set by SetEventHandler, on the program's thread only: by drain() and while
// waitUntil() blocks; the engine's log messages go to lcEngine instead.
class TMpvSession
{
public:
    // Loads the engine's library when it is not yet, creates and starts an engine with these
    // options; null with the reason in `error` when that fails.
    static std::unique_ptr<TMpvSession> start(const QList<TMpvOption> &options, QString *error);
    ~TMpvSession();
    TMpvSession(const TMpvSession &) = delete;
    TMpvSession &operator=(const TMpvSession &) = delete;

    mpv_handle *handle() const { return m_mpv; }

    // The engine's text for an error code.
    static QString errorText(int error);

    bool setProperty(const char *name, const char *value);
    bool setFlag(const char *name, bool value);
    std::optional<double> doubleProperty(const char *name) const;
    std::optional<qint64> intProperty(const char *name) const;
    bool flag(const char *name) const; // false when it cannot be read
    // Runs a command (null-terminated arguments); the engine's error code, logged when negative.
    int command(const char *const *args, TMpvNode *result = nullptr);
    // Reports changes of a flag property as events.
    void observeFlag(const char *name);

    void SetEventHandler(std::function<void(const mpv_event &)> handler);
    // Called on an engine thread whenever events wait; it may only queue work for the program's
    // thread.
    void SetWakeup(std::function<void()> wakeup);
    // Handles every event waiting now.
    void drain();
    // Handles events as they come until done() holds or the deadline passes; whether done()
    // holds. `meanwhile`, when given, runs at least every few milliseconds while waiting.
    bool waitUntil(const std::function<bool()> &done, QDeadlineTimer deadline,
                   const std::function<void()> &meanwhile = {});

private:
    explicit TMpvSession(mpv_handle *mpv);
    bool setOption(const TMpvOption &option);
    // Handles one event; log messages are logged here.
    void handle(const mpv_event &event);

    mpv_handle *m_mpv;
    std::function<void(const mpv_event &)> m_onEvent;
    std::function<void()> m_wakeup;
};
