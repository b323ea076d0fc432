/*
 * Trims an entry from both ends, leaving blanks inside it alone.
 */
#include "previewentry.h"

namespace preview {

QByteArray trimmedEntry(const QByteArray &entry)
{
    // Without the cast, UTF-8 bytes above 127 would be negative where char is signed and count as
    // blank.
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    qsizetype first = 0, last = entry.size();
    while (first < last && blank(entry[first]))
        ++first;
    while (last > first && blank(entry[last - 1]))
        --last;
    return entry.mid(first, last - first);
}

} // namespace preview
