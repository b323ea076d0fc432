#pragma once

#include <QApplication>

// The application object: one user-interface thread, one event at a time. An error that escapes
// the handling of one event is reported in the error box and the loop goes on.
class TApplication : public QApplication
{
    Q_OBJECT
public:
    TApplication(int &argc, char **argv);

    void SetTitle(const QString &title) { setApplicationDisplayName(title); }
    QString Title() const { return applicationDisplayName(); }

    bool notify(QObject *receiver, QEvent *event) override;
};
