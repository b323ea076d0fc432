/*
 * Finishes a message for display; an empty message is returned empty.
 */
#include "errortext.h"

namespace errortext {

QString withFullStop(const QString &message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

} // namespace errortext
