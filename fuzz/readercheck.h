#pragma once

// What every playlist reader's fuzz target checks on each input, besides the sanitizers:
// - the reader gives the same entries whether fed the whole input at once or in pieces, one byte
//   at a time or of varying sizes drawn from the input itself;
// - the entries the writer can hold, written and read back, come back unchanged.
// A fuzz target describes its reader with a `Reader` and hands each input to `check`.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace fuzzcheck {

using Entries = QList<QByteArray>;

struct Reader
{
    // The entries of a whole file.
    std::function<Entries(QByteArrayView)> read;
    // A reading fed piece by piece: `feed` is called once per piece, then `finish` gives the
    // entries.
    std::function<void(QByteArrayView piece)> feed;
    std::function<Entries()> finish;
    // Starts a new piecewise reading.
    std::function<void()> restart;
    // The file the writer makes for `entries`, and whether it can hold an entry; both empty for
    // a format that is only read.
    std::function<QByteArray(const Entries &)> write;
    std::function<bool(QByteArrayView)> holds;
};

[[noreturn]] inline void fail(const char *what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

inline Entries readInPieces(const Reader &reader, QByteArrayView data, quint32 seed)
{
    reader.restart();
    // Piece sizes from a small generator: mostly short pieces, now and then a long one.
    quint32 state = seed | 1;
    while (!data.isEmpty()) {
        state = state * 1664525u + 1013904223u;
        const quint32 pick = state >> 24;
        const qsizetype size = pick < 200 ? 1 + pick % 7 : 1 + qsizetype(state >> 8) % 4096;
        const qsizetype n = qMin(size, data.size());
        reader.feed(data.first(n));
        data = data.sliced(n);
    }
    return reader.finish();
}

inline int check(const uint8_t *bytes, size_t size, const Reader &reader)
{
    const QByteArrayView data(reinterpret_cast<const char *>(bytes), qsizetype(size));
    const Entries whole = reader.read(data);

    reader.restart();
    for (qsizetype i = 0; i < data.size(); ++i)
        reader.feed(data.sliced(i, 1));
    if (reader.finish() != whole)
        fail("one byte at a time gives other entries than the whole input");
    quint32 seed = quint32(size);
    for (qsizetype i = 0; i < qMin<qsizetype>(data.size(), 8); ++i)
        seed = seed * 31 + quint8(data[i]);
    if (readInPieces(reader, data, seed) != whole)
        fail("pieces of varying size give other entries than the whole input");

    if (reader.write) {
        Entries held;
        for (const QByteArray &entry : whole)
            if (reader.holds(entry))
                held.append(entry);
        if (reader.read(reader.write(held)) != held)
            fail("entries written and read back are not the same");
    }
    return 0;
}

} // namespace fuzzcheck
