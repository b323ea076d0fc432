#include "app/windowset.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/exception.h"

#include <QIcon>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    // Past a file size limit a write fails with EFBIG and the save reports it, rather than the
    // signal ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    // Windows are placed at absolute screen positions, which needs X11 (XWayland on Wayland).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        if (qEnvironmentVariableIsEmpty("DISPLAY") &&
            qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
            std::fputs("velloren: no display to open a window on (DISPLAY is not set).\n", stderr);
            return 1;
        }
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    TApplication app(argc, argv);
    // A drag from the lists starts once the mouse has moved 5 pixels with the button held.
    QApplication::setStartDragDistance(5);
    // The media engine reads numbers in the C locale.
    std::setlocale(LC_NUMERIC, "C");
    try {
        app.SetTitle(QStringLiteral("Velloren"));
        app.setWindowIcon(QIcon(QStringLiteral(":/forms/icon_eyes.png")));
        if (CreateWindowSet())
            app.exec();
        else
            std::fputs("velloren: the main window could not be shaped; the program ends.\n",
                       stderr);
    } catch (const Exception &e) {
        ShowException(e.Message());
    }
    DestroyWindowSet();
    return 0;
}
