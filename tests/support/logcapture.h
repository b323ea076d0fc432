#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The messages logged while it lives, each as "category: message" (the default category's as
// "default: message"). One at a time.
class LogCapture
{
public:
    LogCapture()
    {
        s_self = this;
        m_previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &context, const QString &message) {
                s_self->lines.append(
                    QString::fromUtf8(context.category ? context.category : "default") +
                    QStringLiteral(": ") + message);
            });
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        s_self = nullptr;
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines;

private:
    static inline LogCapture *s_self = nullptr;
    QtMessageHandler m_previous = nullptr;
};
