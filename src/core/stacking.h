#pragma once

#include <QList>

// The window manager's stacking order of windows, bottom to top, as window ids.
namespace stacking {

// Whether any of `windows` lies below `top` in the order `bottomToTop`. Windows the order does
// not hold (not shown) are below nothing, and a `top` it does not hold covers nothing.
bool anyBelow(const QList<quint32> &bottomToTop, quint32 top, const QList<quint32> &windows);

} // namespace stacking
