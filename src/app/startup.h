#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

// The command line: `velloren [FILE...]` (a FILE may be a URL), with --help and --version.
struct CommandLine
{
    enum Action { Run, Help, Version, Error };
    Action action = Run;
    QString text; // what --help or --version prints, or what is wrong
};
// Checks the arguments (the program's name first). Options that the application object takes
// for itself (such as -platform) count as errors here until it has taken them out.
CommandLine ParseCommandLine(const QStringList &args);

// The file names of the command line (argv as the application object left it), made absolute
// from the working folder, in their bytes; URLs stay as written (arguments::nameArgument); empty
// names are left out.
QList<QByteArray> FileArguments(int argc, char **argv);

// Puts the user's language in place, for the first of the user's languages (LANGUAGE, then
// LC_ALL, LC_MESSAGES, LANG) that the program speaks: its own texts and those of Qt's dialogs.
// English, the texts the program is written in, needs nothing; a language without a translation
// is passed over for the next one.
void InstallTranslations(QCoreApplication &app);

// Hands file names to the main window once it can take them: once all the windows exist, one
// request at a time, and none while a dialog is open (they wait until it closes).
class TOpenRequests : public QObject
{
    Q_OBJECT
public:
    explicit TOpenRequests(QObject *parent = nullptr);
    void Add(const QList<QByteArray> &paths);

private:
    void deliver();

    QList<QList<QByteArray>> m_queue;
    QTimer m_retry;
    bool m_busy = false;
};
