#pragma once

#include "entrymeta.h"
#include "largeblock.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace edit {

// The playlist's entries, sized for millions: the bytes of every entry in one block, and per
// entry one 8-byte reference to its bytes, so an entry costs its bytes plus 8 to 16 bytes and no
// heap block of its own; clearing frees two blocks. Reordering moves references only; removed
// entries' bytes stay in the block (a later command can bring them back) until they outweigh the
// live ones, when the block is rewritten.
//
// An entry may carry what is known about it beside its location (EntryMeta: title, duration, the
// source's text kept verbatim...): stored right after the location's bytes and flagged in its
// reference, so every command that moves or copies the entry carries it along, and an entry
// without any costs nothing more. at() gives the location alone.
//
// Commands that change the row count report each changed run through callbacks, before and after
// the change, with the list consistent at every call: a view's model can turn them into
// targeted row signals.
class EntryList
{
public:
    // The longest entry kept; longer ones are cut there (a path is at most a few KiB).
    static constexpr qsizetype kMaxEntry = (qsizetype(1) << 24) - 1;

    EntryList() = default;
    EntryList(const EntryList &other);
    EntryList &operator=(const EntryList &other);
    EntryList(EntryList &&other) noexcept;
    EntryList &operator=(EntryList &&other) noexcept;
    ~EntryList();

    qsizetype size() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    QByteArrayView at(qsizetype index) const
    {
        const Ref r = refAt(index);
        return {m_bytes + r.offset, qsizetype(r.length)};
    }
    // Whether entries `a` and `b` hold the same location and carry the same.
    bool sameEntry(qsizetype a, qsizetype b) const
    {
        const Ref ra = refAt(a), rb = refAt(b);
        return (ra.offset == rb.offset && ra.meta == rb.meta) ||
               QByteArrayView(m_bytes + ra.offset, span(ra)) ==
                   QByteArrayView(m_bytes + rb.offset, span(rb));
    }
    // Whether entry `index` carries anything beside its location, and what.
    bool hasMeta(qsizetype index) const { return refAt(index).meta; }
    EntryMeta meta(qsizetype index) const { return EntryMeta(metaView(index)); }
    // The same as views into the list's block: valid until the list next changes.
    EntryMetaView metaView(qsizetype index) const;
    // The length entry `index` carries, in milliseconds; -1 when it carries none.
    qint64 durationMs(qsizetype index) const
    {
        const Ref r = refAt(index);
        return r.meta ? metarecord::durationMs(m_bytes + r.offset + r.length) : -1;
    }
    // Gives entry `index` `meta` in place of what it carried (nothing: an empty one). Not a
    // command of its own: no row moves. Views of the list's bytes are no longer valid.
    void setMeta(qsizetype index, const EntryMetaView &meta);
    void setMeta(qsizetype index, const EntryMeta &meta) { setMeta(index, meta.view()); }
    // Fills in the facts of `found` (title, artist, album, duration, track: those it knows)
    // that entry `index` did not get from its playlist file; those it did are kept. Returns
    // whether anything changed.
    bool fillIn(qsizetype index, const EntryMetaView &found);
    bool fillIn(qsizetype index, const EntryMeta &found) { return fillIn(index, found.view()); }
    // What the playlist carries beside its entries (see PlaylistMeta).
    const PlaylistMeta &playlistMeta() const;
    void setPlaylistMeta(PlaylistMeta meta);
    // Bytes held for the entries, removed ones included, and the live entries' own bytes.
    qsizetype heldBytes() const { return m_used; }
    qsizetype liveBytes() const { return m_live; }

    // Room for `entries` more entries with `bytes` more bytes, so appending them moves nothing.
    void reserve(qsizetype entries, qsizetype bytes);
    // How many more entries, and bytes of them, fit in before a block grows.
    qsizetype entryRoom() const { return m_refCapacity - m_count; }
    qsizetype byteRoom() const { return m_byteCapacity - m_used; }
    // Gives back the room reserved beyond what is used.
    void squeeze();
    void append(QByteArrayView entry);
    // An entry with what is known about it (nothing: as append(entry)).
    void append(QByteArrayView entry, const EntryMetaView &meta);
    void append(QByteArrayView entry, const EntryMeta &meta) { append(entry, meta.view()); }
    // The same, for an entry in a buffer that may be read up to `readable`: a short entry is
    // copied as a fixed 64 bytes where both sides reach that far, without a call (a reader
    // appends a million of them).
    void append(QByteArrayView entry, const char *readable)
    {
        constexpr qsizetype kShort = 64;
        // An empty entry may have no bytes at all to copy from.
        if (!entry.isEmpty() && entry.size() <= kShort && readable - entry.data() >= kShort &&
            m_count < m_refCapacity && m_byteCapacity - m_used >= kShort) {
            std::memcpy(m_bytes + m_used, entry.data(), size_t(kShort));
            m_refs[m_count++] = Ref::make(m_used, entry.size());
            m_used += entry.size();
            m_live += entry.size();
            return;
        }
        append(entry);
    }
    // Inserts `entries`, in order, as one block before `row` (clamped to the list).
    void insert(qsizetype row, const QList<QByteArray> &entries);
    // Inserts `count` entries of `source`, from `first` on, in order, before `row` (clamped).
    void insert(qsizetype row, const EntryList &source, qsizetype first, qsizetype count);
    // Gives the entry at `index` another location in place: it keeps its row and what it
    // carries, but for its text as its file had it (EntryMeta::original), which names the old
    // location. The old bytes stay in the block as a removed entry's do.
    void replace(qsizetype index, QByteArrayView entry);
    // Removes every entry at once.
    void clear();
    // Removes every entry at once and keeps the blocks for the entries to come: their pages are
    // already the process's, so filling them again costs no fresh memory.
    void clearKeepingRoom();

    // Removes the marked entries, in one pass. For every run of marked entries, `before(first,
    // last)` is called with the run's indices as the list stands then, and `after()` once it is
    // gone. Returns the number removed.
    qsizetype removeMarked(const std::vector<bool> &marked,
                           const std::function<void(qsizetype, qsizetype)> &before = {},
                           const std::function<void()> &after = {});
    // The same for many runs, told as two changes: the span from the first marked entry to the
    // last goes (`beforeRemove(first, last)`, `afterRemove()`), then the entries of that span that
    // stay come back in its place (`beforeInsert(first, last)`, `afterInsert()`; not called when
    // none stays).
    struct SpanCallbacks
    {
        std::function<void(qsizetype, qsizetype)> beforeRemove;
        std::function<void()> afterRemove;
        std::function<void(qsizetype, qsizetype)> beforeInsert;
        std::function<void()> afterInsert;
    };
    qsizetype removeMarkedSpan(const std::vector<bool> &marked, const SpanCallbacks &callbacks);
    // The number of runs of marked entries.
    static qsizetype runs(const std::vector<bool> &marked, qsizetype count);
    // Takes the marked entries out and puts them back, in order, as one block before the entry
    // that stood at `target` (counted in the shortened list; -1 or past its end: at the end).
    // Returns the index of the first moved entry (-1 when none was marked) and sets
    // `changedFirst`..`changedLast` to the only rows that changed; `contentChanged`, when given,
    // to whether any row now holds other bytes than before (a block dropped where it stood, or
    // among equal entries, changes none).
    qsizetype moveBlock(const std::vector<bool> &marked, qsizetype target, qsizetype *changedFirst,
                        qsizetype *changedLast, bool *contentChanged = nullptr);
    // Puts the entries in `order`: order[i] is the index of the entry to stand at from + i (the
    // entries named in `order` are those of that span, in another order).
    template <typename Indices> void reorder(const Indices &order, qsizetype from = 0)
    {
        reorderRefs(order.data(), qsizetype(order.size()), from);
    }
    // A run of rows: `count` entries from `first` on.
    struct Run
    {
        qsizetype first = 0;
        qsizetype count = 0;
    };
    // Runs of rows, ascending. A removal of every other row of a million holds half a million
    // of them: their memory comes in large pages (edit::allocateLarge).
    using Runs = std::vector<Run, LargeAllocator<Run>>;
    // The runs of marked entries, in order.
    static Runs markedRuns(const std::vector<bool> &marked, qsizetype count);
    // Removes the entries of `runs` (as markedRuns gives them: ascending, none empty, no two
    // touching, all inside the list) and gives them back, in order, as a list of their own: for
    // undo. The rows are reported as by removeMarked, or by removeMarkedSpan above
    // kMostRunSignals runs. When the removed bytes outweigh the live ones enough for the block to
    // be rewritten and make up a good part of it, the removed entries keep the old block as it is
    // and only the live ones are copied to a new one; otherwise the removed bytes are copied out
    // in one pass.
    EntryList takeRuns(const Runs &runs, const SpanCallbacks &callbacks);
    // Above this many runs, a change is reported as one span (see removeMarkedSpan).
    static constexpr qsizetype kMostRunSignals = 16;
    // Puts the entries of `source`, in order, in as the rows `runs` (ascending, each counted in
    // the list as it stands afterwards; the other entries keep their order): the inverse of
    // removing those rows. Up to kMostRunSignals runs are reported one by one through
    // `beforeInsert`/`afterInsert`; more as the span from the first run to the last: the entries
    // now in it go (`beforeRemove`, `afterRemove`) and the whole span comes back in.
    void restoreRuns(const Runs &runs, const EntryList &source, const SpanCallbacks &callbacks);
    // The memory the list holds, reserved room included. Of a references' block that is a mapping
    // of its own, and of the spare one, as much is counted as the entries they held: their room
    // costs nothing until it is used (it may have been, by entries since removed).
    qsizetype memoryBytes() const;

    QList<QByteArray> toList() const;
    static EntryList fromList(const QList<QByteArray> &entries);

private:
    // An entry's place: its location's bytes from `offset` on, followed by its EntryMeta's
    // record when `meta` is set.
    struct Ref
    {
        std::uint64_t offset : 39;
        std::uint64_t meta : 1;
        std::uint64_t length : 24;
        static Ref make(qsizetype offset, qsizetype length, bool meta = false)
        {
            return Ref{std::uint64_t(offset), std::uint64_t(meta), std::uint64_t(length)};
        }
    };
    static_assert(sizeof(Ref) == 8);

    Ref refAt(qsizetype index) const { return m_refs[index < m_gapAt ? index : index + m_gap]; }
    // The bytes of an entry in the block: its location and its record.
    qsizetype span(Ref r) const
    {
        return qsizetype(r.length) +
               (r.meta ? metarecord::recordSize(m_bytes + r.offset + r.length) : 0);
    }
    // Appends entry `r` of `source` (this list or another), its record with it; the room is
    // there.
    void appendFrom(const EntryList &source, Ref r);

    template <typename Index> void reorderRefs(const Index *order, qsizetype count, qsizetype from);
    // removeMarked and removeMarkedSpan for the runs of marked entries, leaving the removed bytes
    // in the block.
    qsizetype removeRuns(const Runs &runs, const std::function<void(qsizetype, qsizetype)> &before,
                         const std::function<void()> &after);
    qsizetype removeSpan(const Runs &runs, const SpanCallbacks &callbacks);
    // Whether `dead` bytes beside `live` ones are worth rewriting the block for.
    static bool wasteful(qsizetype dead, qsizetype live);
    // The live entries copied to a block of their own.
    EntryList compacted() const;
    void growRefs(qsizetype count);
    void dropSpareRefs() noexcept;
    void growBytes(qsizetype bytes);
    void compactIfWasteful();

    char *m_bytes = nullptr;
    qsizetype m_used = 0;
    qsizetype m_byteCapacity = 0;
    qsizetype m_live = 0;
    Ref *m_refs = nullptr;
    qsizetype m_count = 0;
    qsizetype m_refCapacity = 0;
    // The references' block before the last reorder of the whole list, when it was a mapping of
    // its own: kept for the next one (see reorderRefs), with the system free to take its pages
    // back. It held m_spareUsed references. A squeeze, a clear, a clear keeping the room or a
    // whole reorder too short for such blocks lets it go.
    Ref *m_spareRefs = nullptr;
    qsizetype m_spareCapacity = 0;
    qsizetype m_spareUsed = 0;
    // While a removal runs: the entries from m_gapAt on are found m_gap references further on.
    qsizetype m_gapAt = INTPTR_MAX;
    qsizetype m_gap = 0;
    // What the playlist carries, when it carries anything.
    std::unique_ptr<PlaylistMeta> m_playlistMeta;
};

} // namespace edit
