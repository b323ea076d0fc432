#include "application.h"

#include "dialogs.h"
#include "platform/exception.h"

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // Windows are hidden to the tray and closed by the program itself, never by the last one
    // going away.
    setQuitOnLastWindowClosed(false);
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const Exception &e) {
        ShowException(e.Message());
    } catch (const std::exception &e) {
        ShowException(QString::fromLocal8Bit(e.what()));
    }
    return false;
}
