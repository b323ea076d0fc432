#include "app/windowset.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/exception.h"
#include "platform/x11.h"

#include <QIcon>

#include <clocale>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    // Windows are placed at absolute screen positions and cut to shape, which needs X11: an X
    // server, or XWayland in a Wayland session. A native Wayland window cannot do either.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform.startsWith("wayland")) {
        if (!X11DisplayReachable()) {
            const QByteArray display = qgetenv("DISPLAY");
            std::fprintf(stderr,
                         "velloren: needs an X11 display (an X server, or XWayland in a Wayland "
                         "session), but %s.\n",
                         display.isEmpty()
                             ? "DISPLAY is not set"
                             : qPrintable(QStringLiteral("cannot connect to DISPLAY \"%1\"")
                                              .arg(QString::fromLocal8Bit(display))));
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
