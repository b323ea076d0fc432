// The playlist importer on any input: it never crashes, reads the same entries whatever the
// pieces the input comes in (into its own entries or into a list's blocks), and reads back what
// the M3U8 and XSPF writers write.
#include "core/entrylist.h"
#include "core/entrypath.h"
#include "core/playlistimport.h"
#include "core/playlistwrite.h"

#include <cstdint>
#include <cstdlib>

namespace {

const QByteArray kFolder = "/velloren-fuzz/lists";

struct Read
{
    QList<QByteArray> entries;
    playlistimport::Form form;
    // Into a list: what each entry carries, and the list.
    QList<edit::EntryMeta> facts;
    edit::PlaylistMeta playlist;
};

// `seed` chooses the sizes of the pieces, from one byte to a few thousand. Into a list's blocks,
// as a file is opened, the numbered forms' entries follow the list's.
Read read(QByteArrayView input, quint32 seed, bool intoList = false)
{
    playlistimport::Reader reader(kFolder);
    edit::EntryList list;
    if (intoList)
        reader.setSink(&list);
    qsizetype at = 0;
    while (at < input.size()) {
        qsizetype piece = input.size();
        if (seed) {
            seed = seed * 1103515245u + 12345u;
            piece = (seed >> 16) % 8 == 0 ? qsizetype(1 + (seed >> 8) % 4096)
                                          : qsizetype(1 + (seed >> 16) % 13);
        }
        piece = std::min(piece, input.size() - at);
        reader.feed(input.sliced(at, piece));
        at += piece;
    }
    reader.finish();
    if (reader.isPlaylist() != (reader.form() != playlistimport::Form::NotAPlaylist &&
                                reader.form() != playlistimport::Form::Undecided))
        std::abort();
    if (intoList) {
        QList<edit::EntryMeta> facts;
        for (qsizetype i = 0; i < list.size(); ++i)
            facts << list.meta(i);
        return {list.toList() + reader.entries(), reader.form(), facts, list.playlistMeta()};
    }
    return {std::move(reader.entries()), reader.form(), {}, {}};
}

// What the writers promise to give back exactly: absolute paths, and URLs and Windows paths
// that are UTF-8 without control characters.
bool representable(const QByteArray &entry)
{
    if (entry.startsWith('/'))
        return true;
    return (entrypath::isUrl(entry) || entrypath::isWindowsPath(entry)) && entry.isValidUtf8() &&
           !entrypath::hasControl(entry);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    const Read whole = read(input, 0);
    quint32 seed = quint32(size) | 1u;
    for (qsizetype i = 0; i < std::min<qsizetype>(input.size(), 32); ++i)
        seed = seed * 31u + uchar(input[i]);
    for (quint32 run = 0; run < 3; ++run) {
        const Read pieces = read(input, seed + run, run == 1);
        if (pieces.entries != whole.entries || pieces.form != whole.form)
            std::abort();
    }
    // Into a list, whole and in pieces: the same entries carry the same facts and kept text.
    const Read wholeList = read(input, 0, true);
    const Read piecesList = read(input, seed + 7, true);
    if (wholeList.entries != whole.entries || piecesList.entries != whole.entries ||
        piecesList.facts != wholeList.facts || !(piecesList.playlist == wholeList.playlist))
        std::abort();

    QList<QByteArray> entries;
    for (const QByteArray &entry : whole.entries)
        if (representable(entry))
            entries << entry;
    for (const auto format : {playlistwrite::Format::M3u8, playlistwrite::Format::Xspf}) {
        const QString name = QString::fromLatin1(kFolder) +
                             (format == playlistwrite::Format::M3u8 ? "/f.m3u8" : "/f.xspf");
        const QByteArray text = playlistwrite::playlistText(format, name, entries);
        if (!text.isValidUtf8())
            std::abort();
        const Read back = read(text, seed);
        if (back.entries != entries)
            std::abort();
    }
    return 0;
}
