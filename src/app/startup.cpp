/*
 * Carries the program from its command line to the files opened in the main window.
 * ParseCommandLine sorts the arguments into an action with its text, and FileArguments turns the
 * names into absolute byte strings. TOpenRequests holds such lists in a queue and hands them over
 * from the event loop, one per pass, trying again while windows are missing or a modal dialog is
 * open. InstallTranslations picks a single language for the program's texts and Qt's.
 */
#include "startup.h"

#include "core/arguments.h"
#include "main/velloren.h"
#include "windowset.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cerrno>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kRetryMs = 250;

} // namespace

CommandLine ParseCommandLine(const QStringList &args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate(
        "CommandLine",
        "Makes playlists of media files. A playlist file (.asx, .wax, .wvx, "
        ".m3u, .m3u8, .pls, .xspf, .wpl) is opened; other files are added to "
        "the playlist, and so are the media files of folders and their "
        "subfolders; URLs of streams (http, https, rtsp, rtmp, mms, ftp, smb...) are "
        "added as they are. When Velloren runs already, the files go to it."));
    parser.addPositionalArgument(
        QStringLiteral("files"),
        QCoreApplication::translate("CommandLine",
                                    "Playlist to open, media files, folders or URLs to add."),
        QCoreApplication::translate("CommandLine", "[FILE...]"));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const bool parsed = parser.parse(args);
    // Help and version are looked at before the parse result, so that either still answers when
    // another argument on the line is wrong.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        // Read without an application object, the parser does not know the program's name for
        // its usage line.
        QString text = parser.helpText();
        text.replace(QLatin1String("<executable_name>"), QCoreApplication::applicationName());
        return {CommandLine::Help, text};
    }
    if (parser.isSet(version))
        return {CommandLine::Version,
                QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                              QCoreApplication::applicationVersion())};
    if (!parsed)
        return {CommandLine::Error, parser.errorText()};
    return {};
}

QList<QByteArray> FileArguments(int argc, char **argv)
{
    QList<QByteArray> args;
    for (int i = 1; i < argc; ++i)
        args.append(QByteArray(argv[i]));
    QByteArray cwd;
    // The buffer doubles from 4096 bytes up to 1 MiB while getcwd reports ERANGE; another error
    // ends the search, and names are then resolved from "/".
    for (std::size_t size = 4096; cwd.isEmpty() && size <= (1u << 20); size *= 2) {
        QByteArray buffer(qsizetype(size), '\0');
        if (::getcwd(buffer.data(), size))
            cwd = QByteArray(buffer.constData());
        else if (errno != ERANGE)
            break;
    }
    if (cwd.isEmpty())
        cwd = "/";
    QList<QByteArray> files;
    for (const QByteArray &name : arguments::fileArguments(args)) {
        if (!name.isEmpty())
            files.append(arguments::nameArgument(name, cwd));
    }
    return files;
}

TOpenRequests::TOpenRequests(QObject *parent)
    : QObject(parent)
{
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &TOpenRequests::deliver);
}

void TOpenRequests::Add(const QList<QByteArray> &paths)
{
    // The whole list goes in as one element, so the files of one request stay together in one
    // OpenArguments call.
    m_queue.append(paths);
    QMetaObject::invokeMethod(this, &TOpenRequests::deliver, Qt::QueuedConnection);
}

void TOpenRequests::deliver()
{
    if (m_busy || m_queue.isEmpty())
        return;
    if (frmVelloren && frmVelloren->Closed()) {
        m_queue.clear();
        return;
    }
    // Events already run while the main window waits for its first paint, so this can be reached
    // before the other windows exist. Restarting the single timer keeps retries from piling up.
    if (!WindowSetComplete() || QApplication::activeModalWidget()) {
        m_retry.start(kRetryMs);
        return;
    }
    // Should OpenArguments run events, a nested deliver returns at once; the check after the call
    // posts a new one for whatever was queued meanwhile.
    m_busy = true;
    frmVelloren->OpenArguments(m_queue.takeFirst());
    m_busy = false;
    if (!m_queue.isEmpty())
        QMetaObject::invokeMethod(this, &TOpenRequests::deliver, Qt::QueuedConnection);
}

void InstallTranslations(QCoreApplication &app)
{
    for (const QString &name : QLocale().uiLanguages()) {
        const QLocale language(name);
        if (language.language() == QLocale::English || language.language() == QLocale::C)
            return;
        auto own = std::make_unique<QTranslator>(&app);
        if (!own->load(QStringLiteral("velloren_") + QLocale::languageToCode(language.language()),
                       QStringLiteral(":/i18n")))
            continue;
        // The application object is the parent and deletes the translator; one that failed to load
        // goes with its unique_ptr.
        app.installTranslator(own.release());
        auto qt = std::make_unique<QTranslator>(&app);
        if (qt->load(language, QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            app.installTranslator(qt.release());
        // Stops here even without Qt's own translation, so a later language never mixes in.
        return;
    }
}
