#pragma once

#include <QByteArrayView>

namespace textlines {

// A line of a text: its text and its line end ("\n", "\r\n", "\r", or none at the end).
struct Line
{
    QByteArrayView text;
    QByteArrayView end;
    qsizetype start = 0; // where it begins in the text

    // The line with its end, as it stands in the text.
    QByteArrayView whole() const { return QByteArrayView(text.data(), text.size() + end.size()); }
};

// Calls `f` with each Line of `text`.
template <typename F> void forEachLine(QByteArrayView text, F &&f)
{
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        qsizetype after = end;
        if (after < text.size())
            after +=
                text[after] == '\r' && after + 1 < text.size() && text[after + 1] == '\n' ? 2 : 1;
        f(Line{text.sliced(start, end - start), text.sliced(end, after - end), start});
        start = after;
    }
}

} // namespace textlines
