/*
 * Turns messages and system error numbers into text for the user, with fixed wordings for common
 * path lookup errors and the system's own text for the others.
 */
#include "errortext.h"

#include <QCoreApplication>
#include <QtGlobal>

#include <cerrno>

namespace errortext {

QString withFullStop(const QString &message)
{
    // Emptiness is tested first because back() needs at least one character.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

QString systemReason(int error)
{
    return qt_error_string(error);
}

QString lookupFailure(int error)
{
    switch (error) {
    case ENOENT:
        return QCoreApplication::translate("errortext", "no such file or folder");
    case ENOTDIR:
        return QCoreApplication::translate("errortext", "a part of the path is not a folder");
    case EACCES:
        return QCoreApplication::translate(
            "errortext", "permission denied: a folder on the way cannot be looked into");
    case ENAMETOOLONG:
        return QCoreApplication::translate("errortext",
                                           "the name is longer than the system allows");
    case ELOOP:
        return QCoreApplication::translate("errortext", "too many symbolic links on the way");
    default: {
        QString text = systemReason(error);
        // Lowered to match the fixed wordings above, which start with a small letter; an empty
        // text has no first character to change.
        if (!text.isEmpty())
            text[0] = text[0].toLower();
        return text;
    }
    }
}

} // namespace errortext
