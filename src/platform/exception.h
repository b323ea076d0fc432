#pragma once

#include <QString>

#include <stdexcept>

// The program's error type: every failure that is reported to the user carries its text here.
class Exception : public std::runtime_error
{
public:
    explicit Exception(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    const QString &Message() const { return m_message; }

private:
    QString m_message;
};
