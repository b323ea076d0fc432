/*
 * Compares positions in a bottom-to-top list of window ids to tell whether one of several windows
 * lies under a given one.
 */
#include "stacking.h"

namespace stacking {

bool anyBelow(const QList<quint32> &bottomToTop, quint32 top, const QList<quint32> &windows)
{
    const qsizetype topAt = bottomToTop.indexOf(top);
    if (topAt < 0)
        return false;
    for (quint32 window : windows) {
        const qsizetype at = bottomToTop.indexOf(window);
        if (at >= 0 && at < topAt)
            return true;
    }
    return false;
}

} // namespace stacking
