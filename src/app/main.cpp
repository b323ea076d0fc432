#include "app/startup.h"
#include "app/windowset.h"
#include "main/velloren.h"
#include "platform/earlystart.h"
#include "platform/exception.h"
#include "platform/singleinstance.h"
#include "platform/x11.h"
#include "widgets/application.h"
#include "widgets/dialogs.h"
#include "widgets/formpictures.h"

#include <QIcon>
#include <QPixmap>
#include <QScopeGuard>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    // Past a file size limit a write fails with EFBIG and the save reports it, rather than the
    // signal ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    QCoreApplication::setApplicationName(QStringLiteral("velloren"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELLOREN_VERSION));
    // --help and --version answer without a display.
    {
        QStringList args;
        for (int i = 0; i < argc; ++i)
            args << QString::fromLocal8Bit(argv[i]);
        if (const CommandLine command = ParseCommandLine(args);
            command.action == CommandLine::Help || command.action == CommandLine::Version) {
            // In the user's language: the translations need an application object, not a
            // display. Named by its plain name, the usage line shows the command to type.
            int coreArgc = 1;
            char name[] = "velloren";
            char *coreArgv[] = {name, nullptr};
            QCoreApplication core(coreArgc, coreArgv);
            InstallTranslations(core);
            std::fputs(ParseCommandLine(args).text.toLocal8Bit().constData(), stdout);
            return 0;
        }
    }
    // The display plugin's libraries and the font machinery are readied on the second core while
    // the display is reached and the main window built.
    TEarlyStart early;
    // Windows are placed at absolute screen positions and cut to shape, which needs X11: an X
    // server, or XWayland in a Wayland session. A native Wayland window cannot do either.
    // The X11 plugin asked for by name needs the same: without a display it would abort.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform.startsWith("wayland") || platform.startsWith("xcb")) {
        if (!X11DisplayReachable()) {
            const QByteArray display = qgetenv("DISPLAY");
            QCoreApplication core(argc, argv); // for the translations
            InstallTranslations(core);
            const QString why =
                display.isEmpty()
                    ? QCoreApplication::translate("main", "DISPLAY is not set")
                    : QCoreApplication::translate("main", "cannot connect to DISPLAY \"%1\"")
                          .arg(QString::fromLocal8Bit(display));
            std::fprintf(stderr, "velloren: %s\n",
                         QCoreApplication::translate("main",
                                                     "needs an X11 display (an X server, or "
                                                     "XWayland in a Wayland session), but %1.")
                             .arg(why)
                             .toLocal8Bit()
                             .constData());
            return 1;
        }
        if (!platform.startsWith("xcb"))
            qputenv("QT_QPA_PLATFORM", "xcb");
    }
    TApplication app(argc, argv);
    InstallTranslations(app);
    // The application object has taken out its own options (such as -display); the rest must
    // be known.
    const CommandLine command = ParseCommandLine(app.arguments());
    if (command.action == CommandLine::Error) {
        std::fprintf(stderr, "velloren: %s\n%s\n", command.text.toLocal8Bit().constData(),
                     QCoreApplication::translate("main", "Try 'velloren --help'.")
                         .toLocal8Bit()
                         .constData());
        return 2;
    }
    const QList<QByteArray> files = FileArguments(argc, argv);
    // A program already running takes the files and comes to the front; this start ends.
    TSingleInstance instance;
    switch (instance.Start(files)) {
    case TSingleInstance::Role::HandedOver:
        return 0;
    case TSingleInstance::Role::Alone:
        std::fprintf(stderr, "velloren: %s\n",
                     QCoreApplication::translate("main", "later starts open a new window: %1")
                         .arg(instance.Problem())
                         .toLocal8Bit()
                         .constData());
        break;
    case TSingleInstance::Role::First:
        break;
    }
    early.FillFontDatabase();
    // The thread is done with the font database before the application object goes.
    const auto earlyDone = qScopeGuard([&early] { early.Wait(); });
    // A drag from the lists starts once the mouse has moved 5 pixels with the button held.
    QApplication::setStartDragDistance(5);
    // The media engine reads numbers in the C locale.
    std::setlocale(LC_NUMERIC, "C");
    try {
        app.SetTitle(QStringLiteral("Velloren"));
        app.setWindowIcon(QIcon(QPixmap::fromImage(FormPicture("icon_eyes"))));
        // Taken from the start: a later start may hand its files over while the windows are
        // being built; they are passed on once all the windows exist.
        TOpenRequests requests;
        QObject::connect(&instance, &TSingleInstance::Received, &requests, &TOpenRequests::Add);
        if (CreateWindowSet()) {
            if (!files.isEmpty())
                requests.Add(files);
            RunWindowSet();
        } else {
            std::fprintf(stderr, "velloren: %s\n",
                         QCoreApplication::translate(
                             "main", "the main window could not be shaped; the program ends.")
                             .toLocal8Bit()
                             .constData());
        }
    } catch (const Exception &e) {
        ShowException(e.Message());
    }
    DestroyWindowSet();
    return 0;
}
