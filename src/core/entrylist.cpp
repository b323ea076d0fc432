#include "entrylist.h"

#include "largeblock.h"
#include "sidebyside.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>

namespace edit {
namespace {

constexpr qsizetype kNoGap = INTPTR_MAX;
// From this many bytes of references on (half a million entries), a reorder of the whole list
// gathers them into a mapping of its own (see reorderRefs).
constexpr size_t kOwnGather = size_t(4) << 20;

// Makes the block `data` (see allocateBlock) hold `wanted` items, keeping what it holds up to
// that many.
template <typename T> void resizeTo(T *&data, qsizetype &capacity, qsizetype wanted)
{
    void *resized = resizeBlock(static_cast<void *>(data), size_t(capacity) * sizeof(T),
                                size_t(wanted) * sizeof(T));
    if (!resized)
        throw std::bad_alloc();
    data = static_cast<T *>(resized);
    capacity = wanted;
}

// Grows a block to hold at least `need` items, by half again at least, so appending one at a
// time costs amortised O(1).
template <typename T> void grow(T *&data, qsizetype &capacity, qsizetype need)
{
    if (need > capacity)
        resizeTo(data, capacity, std::max(need, capacity + capacity / 2 + 16));
}

template <typename T> void shrink(T *&data, qsizetype &capacity, qsizetype used) noexcept
{
    if (used == capacity)
        return;
    if (used == 0) {
        freeBlock(data, size_t(capacity) * sizeof(T));
        data = nullptr;
        capacity = 0;
        return;
    }
    if (void *shrunk = resizeBlock(static_cast<void *>(data), size_t(capacity) * sizeof(T),
                                   size_t(used) * sizeof(T))) {
        data = static_cast<T *>(shrunk);
        capacity = used;
    }
}

// Copies an entry of `length` bytes from `from` to `to`. Most entries are a path of a few dozen
// bytes, and a call to memcpy for each costs more than the copy: where both blocks reach far
// enough, a fixed 64 bytes are copied instead (the bytes past the entry are written over by the
// next one, or are past what is used).
void copyEntry(char *to, const char *toEnd, const char *from, const char *fromEnd, size_t length)
{
    constexpr size_t kShort = 64;
    if (length <= kShort && size_t(toEnd - to) >= kShort && size_t(fromEnd - from) >= kShort)
        std::memcpy(to, from, kShort);
    else if (length > 0)
        std::memcpy(to, from, length);
}

// A block of a quarter of a million entries and more is rewritten in two halves, the second on a
// thread of its own beside the first: the copy into fresh pages costs about the same in each.
constexpr qsizetype kSplitFrom = qsizetype(1) << 18;

} // namespace

EntryList::EntryList(const EntryList &other)
{
    *this = other;
}

EntryList &EntryList::operator=(const EntryList &other)
{
    if (this == &other)
        return *this;
    clear();
    if (other.m_playlistMeta)
        m_playlistMeta = std::make_unique<PlaylistMeta>(*other.m_playlistMeta);
    if (other.m_gap != 0) { // in the middle of a removal: copy entry by entry
        reserve(other.size(), other.liveBytes());
        for (qsizetype i = 0; i < other.size(); ++i)
            appendFrom(other, other.refAt(i));
        return *this;
    }
    // Two block copies; the removed bytes come along, as they may be needed again.
    reserve(other.m_count, other.m_used);
    if (other.m_count > 0)
        std::memcpy(m_refs, other.m_refs, size_t(other.m_count) * sizeof(Ref));
    if (other.m_used > 0)
        std::memcpy(m_bytes, other.m_bytes, size_t(other.m_used));
    m_count = other.m_count;
    m_used = other.m_used;
    m_live = other.m_live;
    return *this;
}

EntryList::EntryList(EntryList &&other) noexcept
{
    *this = std::move(other);
}

EntryList &EntryList::operator=(EntryList &&other) noexcept
{
    std::swap(m_bytes, other.m_bytes);
    std::swap(m_used, other.m_used);
    std::swap(m_byteCapacity, other.m_byteCapacity);
    std::swap(m_live, other.m_live);
    std::swap(m_refs, other.m_refs);
    std::swap(m_count, other.m_count);
    std::swap(m_refCapacity, other.m_refCapacity);
    std::swap(m_spareRefs, other.m_spareRefs);
    std::swap(m_spareCapacity, other.m_spareCapacity);
    std::swap(m_spareUsed, other.m_spareUsed);
    std::swap(m_gapAt, other.m_gapAt);
    std::swap(m_gap, other.m_gap);
    std::swap(m_playlistMeta, other.m_playlistMeta);
    return *this;
}

EntryList::~EntryList()
{
    freeBlock(m_bytes, size_t(m_byteCapacity));
    freeBlock(m_refs, size_t(m_refCapacity) * sizeof(Ref));
    dropSpareRefs();
}

void EntryList::dropSpareRefs() noexcept
{
    freeBlock(m_spareRefs, size_t(m_spareCapacity) * sizeof(Ref));
    m_spareRefs = nullptr;
    m_spareCapacity = m_spareUsed = 0;
}

qsizetype EntryList::memoryBytes() const
{
    const qsizetype refs =
        isMappedBlock(size_t(m_refCapacity) * sizeof(Ref)) ? m_count : m_refCapacity;
    return m_byteCapacity + (refs + m_spareUsed) * qsizetype(sizeof(Ref));
}

void EntryList::growRefs(qsizetype count)
{
    grow(m_refs, m_refCapacity, m_count + count);
}

void EntryList::growBytes(qsizetype bytes)
{
    grow(m_bytes, m_byteCapacity, m_used + bytes);
}

void EntryList::reserve(qsizetype entries, qsizetype bytes)
{
    // An empty list's room is grown too: a mapped block grows by moving its pages, which are in
    // use already, where fresh ones would each cost the system a fault; a smaller block may be
    // copied, which costs about what its fresh pages would.
    if (m_count + entries > m_refCapacity)
        resizeTo(m_refs, m_refCapacity, m_count + entries);
    if (m_used + bytes > m_byteCapacity)
        resizeTo(m_bytes, m_byteCapacity, m_used + bytes);
}

void EntryList::squeeze()
{
    dropSpareRefs();
    shrink(m_refs, m_refCapacity, m_count);
    shrink(m_bytes, m_byteCapacity, m_used);
}

void EntryList::append(QByteArrayView entry)
{
    const qsizetype length = std::min(entry.size(), kMaxEntry);
    growRefs(1);
    growBytes(length);
    if (length > 0)
        std::memcpy(m_bytes + m_used, entry.data(), size_t(length));
    m_refs[m_count++] = Ref::make(m_used, length);
    m_used += length;
    m_live += length;
}

void EntryList::append(QByteArrayView entry, const EntryMetaView &meta)
{
    if (meta.isEmpty())
        return append(entry);
    const qsizetype length = std::min(entry.size(), kMaxEntry);
    const qsizetype record = metarecord::encodedSize(meta);
    growRefs(1);
    growBytes(length + record);
    if (length > 0)
        std::memcpy(m_bytes + m_used, entry.data(), size_t(length));
    const qsizetype written =
        metarecord::encode(m_bytes + m_used + length, meta, record) - (m_bytes + m_used + length);
    Q_ASSERT(written == record);
    m_refs[m_count++] = Ref::make(m_used, length, true);
    m_used += length + written;
    m_live += length + written;
}

void EntryList::appendFrom(const EntryList &source, Ref r)
{
    const qsizetype bytes = source.span(r);
    if (bytes > 0)
        std::memcpy(m_bytes + m_used, source.m_bytes + r.offset, size_t(bytes));
    m_refs[m_count++] = Ref::make(m_used, qsizetype(r.length), r.meta);
    m_used += bytes;
    m_live += bytes;
}

EntryMetaView EntryList::metaView(qsizetype index) const
{
    const Ref r = refAt(index);
    if (!r.meta)
        return {};
    return metarecord::decode(m_bytes + r.offset + r.length);
}

void EntryList::setMeta(qsizetype index, const EntryMetaView &meta)
{
    const qsizetype slot = index < m_gapAt ? index : index + m_gap;
    const Ref r = m_refs[slot];
    const qsizetype old = span(r);
    if (meta.isEmpty()) {
        // The location stays where it is; the record's bytes are left behind.
        m_refs[slot] = Ref::make(qsizetype(r.offset), qsizetype(r.length));
        m_live -= old - qsizetype(r.length);
        compactIfWasteful();
        return;
    }
    // Views into this list's own block would not outlive its growing: they are copied first.
    const auto inside = [this](QByteArrayView text) {
        return !text.isEmpty() && text.data() >= m_bytes && text.data() < m_bytes + m_byteCapacity;
    };
    if (inside(meta.title) || inside(meta.artist) || inside(meta.album) ||
        inside(meta.attributes) || inside(meta.kept) || inside(meta.original)) {
        const EntryMeta held(meta);
        return setMeta(index, held.view());
    }
    // The location is copied to the end of the block with the new record beside it; its old
    // bytes are left behind.
    const qsizetype length = qsizetype(r.length);
    const qsizetype record = metarecord::encodedSize(meta);
    growBytes(length + record);
    if (length > 0)
        std::memmove(m_bytes + m_used, m_bytes + r.offset, size_t(length));
    metarecord::encode(m_bytes + m_used + length, meta);
    m_refs[slot] = Ref::make(m_used, length, true);
    m_used += length + record;
    m_live += length + record - old;
    compactIfWasteful();
}

bool EntryList::fillIn(qsizetype index, const EntryMetaView &found)
{
    const EntryMetaView was = metaView(index);
    const quint8 wanted = found.known & EntryMetaView::AllFields & quint8(~was.fromFile);
    if (wanted == 0)
        return false;
    EntryMeta now(was);
    const auto fill = [&](EntryMetaView::Field field, auto apply) {
        if (wanted & field)
            apply();
    };
    fill(EntryMetaView::Title, [&] { now.setTitle(found.title.toByteArray()); });
    fill(EntryMetaView::Artist, [&] { now.setArtist(found.artist.toByteArray()); });
    fill(EntryMetaView::Album, [&] { now.setAlbum(found.album.toByteArray()); });
    fill(EntryMetaView::Duration, [&] { now.setDurationMs(found.durationMs); });
    fill(EntryMetaView::Track, [&] { now.setTrack(found.track); });
    if (now == EntryMeta(was))
        return false;
    setMeta(index, now);
    return true;
}

const PlaylistMeta &EntryList::playlistMeta() const
{
    static const PlaylistMeta kNone;
    return m_playlistMeta ? *m_playlistMeta : kNone;
}

void EntryList::setPlaylistMeta(PlaylistMeta meta)
{
    if (meta.isEmpty())
        m_playlistMeta.reset();
    else
        m_playlistMeta = std::make_unique<PlaylistMeta>(std::move(meta));
}

void EntryList::replace(qsizetype index, QByteArrayView entry)
{
    const qsizetype length = std::min(entry.size(), kMaxEntry);
    // Bytes of the list's own block would move when it grows: copied out first.
    QByteArray own;
    if (length > 0 && entry.data() >= m_bytes && entry.data() < m_bytes + m_byteCapacity) {
        own = entry.first(length).toByteArray();
        entry = own;
    }
    // The new location goes to the end of the block, the entry's record copied beside it.
    const qsizetype slot = index < m_gapAt ? index : index + m_gap;
    const qsizetype record = span(m_refs[slot]) - qsizetype(m_refs[slot].length);
    growBytes(length + record);
    const Ref r = m_refs[slot];
    if (length > 0)
        std::memcpy(m_bytes + m_used, entry.data(), size_t(length));
    if (record > 0)
        std::memcpy(m_bytes + m_used + length, m_bytes + r.offset + r.length, size_t(record));
    m_refs[slot] = Ref::make(m_used, length, r.meta);
    m_live += length - qsizetype(r.length);
    m_used += length + record;
    // The entry's text as its file had it names the old location: it is not written again.
    if (r.meta && !metaView(index).original.isEmpty()) {
        EntryMeta kept = meta(index);
        kept.original.clear();
        setMeta(index, kept);
    }
    compactIfWasteful();
}

void EntryList::insert(qsizetype row, const QList<QByteArray> &entries)
{
    if (row < 0 || row > m_count)
        row = m_count;
    const qsizetype first = m_count;
    qsizetype bytes = 0;
    for (const QByteArray &e : entries)
        bytes += std::min(e.size(), kMaxEntry);
    reserve(entries.size(), bytes);
    for (const QByteArray &e : entries)
        append(e);
    // The new references were appended; rotate them into place.
    std::rotate(m_refs + row, m_refs + first, m_refs + m_count);
}

void EntryList::insert(qsizetype row, const EntryList &source, qsizetype first, qsizetype count)
{
    if (row < 0 || row > m_count)
        row = m_count;
    const qsizetype end = m_count;
    qsizetype bytes = 0;
    for (qsizetype i = first; i < first + count; ++i)
        bytes += source.span(source.refAt(i));
    reserve(count, bytes);
    for (qsizetype i = first; i < first + count; ++i)
        appendFrom(source, source.refAt(i));
    std::rotate(m_refs + row, m_refs + end, m_refs + m_count);
}

template <typename Index>
void EntryList::reorderRefs(const Index *order, qsizetype count, qsizetype from)
{
    // The references are read in a random order, each likely a cache miss: each is fetched
    // kAhead references before it is needed, so many misses are under way at once.
    constexpr qsizetype kAhead = 32;
    if (count == 0)
        return;
    const size_t bytes = size_t(count) * sizeof(Ref);
    // A whole long list is gathered into a mapping of its own, in large pages: read at random,
    // references in small pages cost three times as much, a page-table walk for most of them.
    // The block the references leave, when a mapping too, is kept for the next reorder (a
    // shuffle pressed again), its pages already faulted in: fresh ones can cost more than the
    // gathering itself. A shorter list's references fit the caches, and a build whose blocks all
    // come from malloc has no mappings: they are gathered into memory that malloc most often has
    // at hand, its pages in use from an earlier reorder.
    const bool whole = from == 0 && count == m_count;
    const bool own = whole && bytes >= kOwnGather && isMappedBlock(kMappedBlock);
    Ref *refs = nullptr;
    qsizetype capacity = count;
    if (own && m_spareRefs && m_spareCapacity >= count) {
        refs = m_spareRefs;
        capacity = m_spareCapacity;
        m_spareRefs = nullptr;
        m_spareCapacity = m_spareUsed = 0;
    } else if (own) {
        dropSpareRefs();
        capacity = std::max(count, qsizetype(kMappedBlock / sizeof(Ref)));
        refs = static_cast<Ref *>(allocateBlock(size_t(capacity) * sizeof(Ref)));
    } else {
        if (whole)
            dropSpareRefs(); // the list has become too short for one
        refs = static_cast<Ref *>(allocateLarge(bytes));
    }
    if (!refs)
        throw std::bad_alloc();
    const qsizetype ahead = std::max<qsizetype>(count - kAhead, 0);
    for (qsizetype i = 0; i < ahead; ++i) {
        __builtin_prefetch(m_refs + order[i + kAhead]);
        refs[i] = m_refs[order[i]];
    }
    for (qsizetype i = ahead; i < count; ++i)
        refs[i] = m_refs[order[i]];
    if (own) {
        Ref *const old = m_refs;
        const size_t oldBytes = size_t(m_refCapacity) * sizeof(Ref);
        m_refs = refs;
        m_refCapacity = capacity;
        // A block far larger than the list needs (it held a much longer list) is not kept.
        if (isMappedBlock(oldBytes) && oldBytes <= 2 * size_t(capacity) * sizeof(Ref)) {
            m_spareRefs = old;
            m_spareCapacity = qsizetype(oldBytes / sizeof(Ref));
            m_spareUsed = count;
            offerPages(old, oldBytes);
        } else {
            freeBlock(old, oldBytes);
        }
        return;
    }
    // The whole list: the gathered block takes the old one's place, where a block of its size
    // comes from malloc as it did.
    if (whole && !isMappedBlock(bytes)) {
        freeBlock(m_refs, size_t(m_refCapacity) * sizeof(Ref));
        m_refs = refs;
        m_refCapacity = count;
        return;
    }
    std::memcpy(m_refs + from, refs, bytes);
    std::free(refs);
}

template void EntryList::reorderRefs(const quint32 *, qsizetype, qsizetype);
template void EntryList::reorderRefs(const qsizetype *, qsizetype, qsizetype);

void EntryList::clear()
{
    freeBlock(m_bytes, size_t(m_byteCapacity));
    freeBlock(m_refs, size_t(m_refCapacity) * sizeof(Ref));
    dropSpareRefs();
    m_bytes = nullptr;
    m_refs = nullptr;
    m_used = m_byteCapacity = m_live = m_count = m_refCapacity = 0;
    m_gapAt = kNoGap;
    m_gap = 0;
    m_playlistMeta.reset();
}

void EntryList::clearKeepingRoom()
{
    dropSpareRefs(); // the room a list of other entries will use is its references' block
    m_used = m_live = m_count = 0;
    m_gapAt = kNoGap;
    m_gap = 0;
    m_playlistMeta.reset();
}

qsizetype EntryList::removeMarked(const std::vector<bool> &marked,
                                  const std::function<void(qsizetype, qsizetype)> &before,
                                  const std::function<void()> &after)
{
    const qsizetype removed = removeRuns(markedRuns(marked, m_count), before, after);
    compactIfWasteful();
    return removed;
}

qsizetype EntryList::removeRuns(const Runs &runs,
                                const std::function<void(qsizetype, qsizetype)> &before,
                                const std::function<void()> &after)
{
    const qsizetype n = m_count;
    // The references kept so far are [0, kept); the ones not yet looked at are [next, n).
    qsizetype kept = 0;
    qsizetype next = 0;
    qsizetype removedBytes = 0;
    m_gapAt = 0;
    m_gap = 0;
    for (const Run &run : runs) {
        const qsizetype i = run.first;
        const qsizetype end = run.first + run.count;
        // Entries [next, i) stay: move them down to the kept ones.
        if (kept != next)
            std::memmove(m_refs + kept, m_refs + next, size_t(i - next) * sizeof(Ref));
        kept += i - next;
        next = i;
        m_gapAt = kept;
        m_gap = next - kept;
        m_count = n - m_gap;
        if (before)
            before(kept, kept + run.count - 1);
        for (qsizetype k = i; k < end; ++k)
            removedBytes += span(m_refs[k]);
        next = end;
        m_gap = next - kept;
        m_count = n - m_gap;
        if (after)
            after();
    }
    if (kept != next)
        std::memmove(m_refs + kept, m_refs + next, size_t(n - next) * sizeof(Ref));
    m_count = kept + (n - next);
    m_gapAt = kNoGap;
    m_gap = 0;
    m_live -= removedBytes;
    return n - m_count;
}

qsizetype EntryList::runs(const std::vector<bool> &marked, qsizetype count)
{
    const qsizetype marks = std::min(count, qsizetype(marked.size()));
    qsizetype runs = 0;
    for (qsizetype i = 0; i < marks; ++i)
        if (marked[size_t(i)] && (i == 0 || !marked[size_t(i - 1)]))
            ++runs;
    return runs;
}

qsizetype EntryList::removeMarkedSpan(const std::vector<bool> &marked,
                                      const SpanCallbacks &callbacks)
{
    const qsizetype removed = removeSpan(markedRuns(marked, m_count), callbacks);
    compactIfWasteful();
    return removed;
}

qsizetype EntryList::removeSpan(const Runs &runs, const SpanCallbacks &callbacks)
{
    if (runs.empty())
        return 0;
    const qsizetype n = m_count;
    const qsizetype lo = runs.front().first;
    const qsizetype hi = runs.back().first + runs.back().count - 1;
    if (callbacks.beforeRemove)
        callbacks.beforeRemove(lo, hi);
    // The span's kept entries, those between its runs, go to its front; hidden behind a gap over
    // the whole span, the list reads as if the span were gone.
    qsizetype kept = lo;
    qsizetype removedBytes = 0;
    for (size_t r = 0; r < runs.size(); ++r) {
        const qsizetype end = runs[r].first + runs[r].count;
        for (qsizetype i = runs[r].first; i < end; ++i)
            removedBytes += span(m_refs[i]);
        const qsizetype stayEnd = r + 1 < runs.size() ? runs[r + 1].first : end;
        for (qsizetype i = end; i < stayEnd; ++i)
            m_refs[kept++] = m_refs[i];
    }
    const qsizetype stay = kept - lo;
    m_gapAt = lo;
    m_gap = hi + 1 - lo;
    m_count = n - m_gap;
    if (callbacks.afterRemove)
        callbacks.afterRemove();
    if (stay > 0) {
        if (callbacks.beforeInsert)
            callbacks.beforeInsert(lo, lo + stay - 1);
        m_gapAt = lo + stay;
        m_gap = hi + 1 - lo - stay;
        m_count = n - m_gap;
        if (callbacks.afterInsert)
            callbacks.afterInsert();
    }
    std::memmove(m_refs + kept, m_refs + hi + 1, size_t(n - hi - 1) * sizeof(Ref));
    m_count = n - (hi + 1 - kept);
    m_gapAt = kNoGap;
    m_gap = 0;
    m_live -= removedBytes;
    return n - m_count;
}

EntryList EntryList::takeRuns(const Runs &runs, const SpanCallbacks &callbacks)
{
    EntryList out;
    qsizetype total = 0;
    qsizetype bytes = 0;
    for (const Run &run : runs) {
        total += run.count;
        for (qsizetype i = run.first; i < run.first + run.count; ++i)
            bytes += span(m_refs[i]);
    }
    if (total == 0)
        return out;
    // The block is rewritten after this removal anyway: when the removed entries are a good part
    // of it, they keep it (and what else it holds) instead of being copied out one by one.
    const bool rewrite = wasteful(m_used - m_live + bytes, m_live - bytes);
    const bool keepBlock = rewrite && 3 * bytes >= m_used;
    out.reserve(total, keepBlock ? 0 : bytes);
    Ref *to = out.m_refs;
    if (keepBlock) {
        // Mostly runs of one or a few: a call to memcpy for each would cost more than the copy.
        for (const Run &run : runs)
            for (qsizetype i = run.first; i < run.first + run.count; ++i)
                *to++ = m_refs[i];
    } else {
        char *at = out.m_bytes;
        const char *end = out.m_bytes + out.m_byteCapacity;
        const char *fromEnd = m_bytes + m_byteCapacity;
        for (const Run &run : runs) {
            for (qsizetype i = run.first; i < run.first + run.count; ++i) {
                const Ref r = m_refs[i];
                const qsizetype bytes = span(r);
                copyEntry(at, end, m_bytes + r.offset, fromEnd, size_t(bytes));
                *to++ = Ref::make(at - out.m_bytes, qsizetype(r.length), r.meta);
                at += bytes;
            }
        }
        out.m_used = bytes;
    }
    out.m_count = total;
    out.m_live = bytes;
    if (qsizetype(runs.size()) > kMostRunSignals)
        removeSpan(runs, callbacks);
    else
        removeRuns(runs, callbacks.beforeRemove, callbacks.afterRemove);
    if (!keepBlock) {
        compactIfWasteful();
        return out;
    }
    EntryList live = compacted();
    std::swap(out.m_bytes, m_bytes);
    std::swap(out.m_used, m_used);
    std::swap(out.m_byteCapacity, m_byteCapacity);
    std::swap(m_bytes, live.m_bytes);
    std::swap(m_used, live.m_used);
    std::swap(m_byteCapacity, live.m_byteCapacity);
    std::swap(m_refs, live.m_refs);
    std::swap(m_refCapacity, live.m_refCapacity);
    return out;
}

qsizetype EntryList::moveBlock(const std::vector<bool> &marked, qsizetype target,
                               qsizetype *changedFirst, qsizetype *changedLast,
                               bool *contentChanged)
{
    if (contentChanged)
        *contentChanged = false;
    const qsizetype marks = std::min(m_count, qsizetype(marked.size()));
    qsizetype firstMarked = -1;
    qsizetype lastMarked = -1;
    qsizetype blockSize = 0;
    for (qsizetype i = 0; i < marks; ++i) {
        if (marked[size_t(i)]) {
            if (firstMarked < 0)
                firstMarked = i;
            lastMarked = i;
            ++blockSize;
        }
    }
    *changedFirst = *changedLast = -1;
    if (blockSize == 0)
        return -1;
    const qsizetype rest = m_count - blockSize;
    const qsizetype at = (target < 0 || target > rest) ? rest : target;
    // Outside [lo, hi] every entry keeps its place: before it the shortened list and the result
    // agree, and after it both hold the same entries in the same order.
    const qsizetype lo = std::min(firstMarked, at);
    const qsizetype hi = std::max(lastMarked, at + blockSize - 1);
    std::vector<Ref> block;
    std::vector<Ref> others;
    block.reserve(size_t(blockSize));
    others.reserve(size_t(hi - lo + 1 - blockSize));
    for (qsizetype i = lo; i <= hi; ++i)
        (i < marks && marked[size_t(i)] ? block : others).push_back(m_refs[i]);
    // In the shortened list the entries before lo are the same, so `others` starts at lo there.
    const size_t split = size_t(at - lo);
    // The rows lo..hi as they stand, to tell whether any of them ends up holding other bytes.
    std::vector<Ref> old;
    if (contentChanged)
        old.assign(m_refs + lo, m_refs + hi + 1);
    Ref *out = m_refs + lo;
    out = std::copy(others.begin(), others.begin() + qsizetype(split), out);
    out = std::copy(block.begin(), block.end(), out);
    std::copy(others.begin() + qsizetype(split), others.end(), out);
    for (qsizetype i = lo; contentChanged && i <= hi && !*contentChanged; ++i) {
        const Ref &was = old[size_t(i - lo)];
        const Ref &now = m_refs[i];
        if (was.offset != now.offset && QByteArrayView(m_bytes + was.offset, span(was)) !=
                                            QByteArrayView(m_bytes + now.offset, span(now)))
            *contentChanged = true;
    }
    *changedFirst = lo;
    *changedLast = hi;
    return at;
}

EntryList::Runs EntryList::markedRuns(const std::vector<bool> &marked, qsizetype count)
{
    const qsizetype marks = std::min(count, qsizetype(marked.size()));
    Runs runs;
    // Counted first: half a million runs grown step by step would be copied again and again.
    runs.reserve(size_t(EntryList::runs(marked, count)));
    for (qsizetype i = 0; i < marks; ++i) {
        if (!marked[size_t(i)])
            continue;
        if (!runs.empty() && runs.back().first + runs.back().count == i)
            ++runs.back().count;
        else
            runs.push_back({i, 1});
    }
    return runs;
}

void EntryList::restoreRuns(const Runs &runs, const EntryList &source,
                            const SpanCallbacks &callbacks)
{
    if (runs.empty())
        return;
    if (qsizetype(runs.size()) <= kMostRunSignals) {
        // Each run goes in where it stood: the runs before it are back already, so the list
        // before that row is what it will be.
        qsizetype from = 0;
        for (const Run &run : runs) {
            if (callbacks.beforeInsert)
                callbacks.beforeInsert(run.first, run.first + run.count - 1);
            insert(run.first, source, from, run.count);
            if (callbacks.afterInsert)
                callbacks.afterInsert();
            from += run.count;
        }
        return;
    }
    const qsizetype lo = runs.front().first;
    const qsizetype hi = runs.back().first + runs.back().count - 1;
    qsizetype total = 0;
    for (const Run &run : runs)
        total += run.count;
    const qsizetype stay = hi + 1 - lo - total;
    // The entries now standing in the span go out, and the span comes back whole.
    const std::vector<Ref> kept(m_refs + lo, m_refs + lo + stay);
    if (stay > 0) {
        if (callbacks.beforeRemove)
            callbacks.beforeRemove(lo, lo + stay - 1);
        std::memmove(m_refs + lo, m_refs + lo + stay, size_t(m_count - lo - stay) * sizeof(Ref));
        m_count -= stay;
        if (callbacks.afterRemove)
            callbacks.afterRemove();
    }
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < total; ++i)
        bytes += source.span(source.refAt(i));
    reserve(hi + 1 - lo, bytes);
    std::vector<Ref> back(static_cast<size_t>(total));
    for (qsizetype i = 0; i < total; ++i) {
        const Ref r = source.refAt(i);
        const qsizetype size = source.span(r);
        if (size > 0)
            std::memcpy(m_bytes + m_used, source.m_bytes + r.offset, size_t(size));
        back[size_t(i)] = Ref::make(m_used, qsizetype(r.length), r.meta);
        m_used += size;
    }
    m_live += bytes;
    if (callbacks.beforeInsert)
        callbacks.beforeInsert(lo, hi);
    std::memmove(m_refs + hi + 1, m_refs + lo, size_t(m_count - lo) * sizeof(Ref));
    size_t nextKept = 0;
    size_t nextBack = 0;
    qsizetype row = lo;
    for (const Run &run : runs) {
        for (; row < run.first; ++row)
            m_refs[row] = kept[nextKept++];
        for (; row < run.first + run.count; ++row)
            m_refs[row] = back[nextBack++];
    }
    m_count += hi + 1 - lo;
    if (callbacks.afterInsert)
        callbacks.afterInsert();
}

bool EntryList::wasteful(qsizetype dead, qsizetype live)
{
    return dead >= (qsizetype(1) << 20) && dead >= live;
}

EntryList EntryList::compacted() const
{
    EntryList compact;
    compact.reserve(m_count, m_live);
    const char *fromEnd = m_bytes + m_byteCapacity;
    // The entries first..last - 1, their bytes from `offset` on in the new block, written no
    // further than `end`.
    const auto copyRange = [&](qsizetype first, qsizetype last, qsizetype offset, const char *end) {
        char *at = compact.m_bytes + offset;
        for (qsizetype i = first; i < last; ++i) {
            const Ref r = m_refs[i];
            const qsizetype bytes = span(r);
            copyEntry(at, end, m_bytes + r.offset, fromEnd, size_t(bytes));
            compact.m_refs[i] = Ref::make(at - compact.m_bytes, qsizetype(r.length), r.meta);
            at += bytes;
        }
    };
    const char *blockEnd = compact.m_bytes + compact.m_byteCapacity;
    if (m_count >= kSplitFrom) {
        // The second half's place is one pass over the first half's lengths away.
        const qsizetype half = m_count / 2;
        qsizetype offset = 0;
        for (qsizetype i = 0; i < half; ++i)
            offset += span(m_refs[i]);
        sideBySide([&] { copyRange(0, half, 0, compact.m_bytes + offset); },
                   [&] { copyRange(half, m_count, offset, blockEnd); });
    } else {
        copyRange(0, m_count, 0, blockEnd);
    }
    compact.m_count = m_count;
    compact.m_used = compact.m_live = m_live;
    return compact;
}

void EntryList::compactIfWasteful()
{
    if (!wasteful(m_used - m_live, m_live))
        return;
    std::unique_ptr<PlaylistMeta> playlist = std::move(m_playlistMeta);
    *this = compacted();
    m_playlistMeta = std::move(playlist);
}

QList<QByteArray> EntryList::toList() const
{
    QList<QByteArray> out;
    out.reserve(m_count);
    for (qsizetype i = 0; i < m_count; ++i)
        out.append(at(i).toByteArray());
    return out;
}

EntryList EntryList::fromList(const QList<QByteArray> &entries)
{
    EntryList list;
    list.insert(0, entries);
    return list;
}

} // namespace edit
