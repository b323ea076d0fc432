#pragma once

#include <QByteArray>

namespace preview {

// A playlist entry as a file to open: without leading and trailing spaces and control
// characters (every byte up to and including the space).
QByteArray trimmedEntry(const QByteArray &entry);

} // namespace preview
