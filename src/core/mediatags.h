#pragma once

#include "entrymeta.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// What the media files of a playlist say about themselves (read by the tag reader's helper
// processes), kept for the session, and how it joins what the playlist said.
namespace mediatags {

// What was read of one file.
struct FileTags
{
    enum class State : quint8 {
        Read,       // read (any field may still be empty)
        Unreadable, // the libraries could not read it, or its reader crashed or hung on it
        Missing,    // no such file (or not a regular file) when it was to be read
    };
    State state = State::Unreadable;
    qint64 durationMs = -1; // -1: not known
    int track = 0;          // 0: none
    QString title;
    QString artist;
    QString album;
    QString format; // "FLAC 44.1 kHz stereo", "H.264 1920×1080"
    bool operator==(const FileTags &) const = default;
};

// One file as the session cache knows it: its path, size and modification time, hashed.
quint64 fileKey(QByteArrayView path, qint64 size, qint64 mtimeNs);

// What was read per file, for the session: a file in several entries, or added again, is read
// once; a file that changed (size or modification time) is read again. Sized for a library of
// hundreds of thousands of files: per file 16 bytes, 4 bytes of header and the tags' text (UTF-8,
// each ended by a zero), and the index's slots (4 bytes each, between 1.33 and 2 per file); the
// format descriptions are kept once each.
class Cache
{
public:
    bool contains(quint64 key) const { return slotOf(key) >= 0; }
    // The tags of `key`; false when the file is not known.
    bool find(quint64 key, FileTags *tags) const;
    // Keeps (or replaces) the tags of `key`. Missing files are not kept: they may come back.
    void insert(quint64 key, const FileTags &tags);
    // Room for `files` files in all, so they go in without growing the blocks.
    void reserve(qsizetype files);
    qsizetype size() const { return qsizetype(m_records.size()); }
    void clear();
    // The memory held, reserved room included; and of it the tags' own text (titles, artists,
    // albums, without their ends).
    qsizetype memoryBytes() const;
    qsizetype textBytes() const { return m_textBytes; }

private:
    struct Record
    {
        quint64 key;
        qint32 durationMs;
        quint32 text; // offset of the header in m_text
    };
    qsizetype slotOf(quint64 key) const;
    void rehash(qsizetype slotCount);

    // The text in blocks of kTextBlock bytes that never move (a growing block would hold up to
    // as much again spare); a file's text is never split between two. Small enough that the
    // last block's spare room costs a library of ten thousand files under a byte a file, large
    // enough for a file's longest text (three tags of kMaxTag bytes and their header).
    static constexpr qsizetype kTextBlock = 1 << 14;
    // The longest tag kept, in bytes (longer ones are cut at a character's start).
    static constexpr qsizetype kMaxTag = 4096;
    const char *textAt(quint32 offset) const;
    static_assert(kTextBlock >= 3 * (kMaxTag + 1) + 4);

    std::vector<Record> m_records;
    std::vector<quint32> m_slots; // index + 1 into m_records; 0: empty
    std::vector<std::unique_ptr<char[]>> m_text;
    qsizetype m_textUsed = 0; // in the last block
    qsizetype m_textBytes = 0;
    QList<QString> m_formats;
    QHash<QString, quint16> m_formatIds;
};

// What was read of a file, as facts for its entries (edit::EntryList::fillIn fills those that
// their playlist did not give: the playlist's title or duration wins over the tags). An
// unreadable file gives none.
edit::EntryMeta foundMeta(const FileTags &tags);

// Rows, in any order and with repeats, as ascending runs of consecutive rows (first, last).
std::vector<std::pair<qsizetype, qsizetype>> rowRuns(std::vector<qsizetype> rows);

// The files waiting to be read, each with the row of the entry it was asked for: taken in the
// order they were asked for, except that the rows of a priority range (the rows on screen) go
// before the others.
class ReadQueue
{
public:
    struct Item
    {
        QByteArray path;
        qint64 row = 0;
    };
    void push(Item item) { m_items.push_back(std::move(item)); }
    // The waiting items of rows first..last go first, in their order; the others keep theirs.
    void prioritize(qint64 first, qint64 last);
    bool isEmpty() const { return m_head == m_items.size(); }
    qsizetype size() const { return qsizetype(m_items.size() - m_head); }
    Item take();
    // Puts items back in front (those that a helper did not read before it ended), in order.
    void putBack(std::vector<Item> items);
    // Drops every waiting item; returns how many there were.
    qsizetype clear();

private:
    std::vector<Item> m_items;
    size_t m_head = 0;
};

} // namespace mediatags
