/*
 * Keeps the tags read from media files in a compact session cache, and orders the files still
 * waiting to be read. A file is looked up by a hash of its path, size and time, which leads
 * through an open-addressed index to a fixed-size record, and from there to text packed in blocks.
 * Inserting grows records and index together, so probing always meets an empty slot. Separate
 * helpers turn tags into playlist facts and rows into runs.
 */
#include "mediatags.h"

#include <algorithm>
#include <cstring>

namespace mediatags {

namespace {

// A 64-bit mix of the bytes (FNV-1a, then a finalising mix so that close paths spread apart).
quint64 mix(quint64 h)
{
    // Each step can be undone, so different inputs never give the same result. The shifts bring
    // the high bits down, which matters because the index places a key by its low 32 bits alone.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

constexpr quint32 kNoText = 0xffffffffu;
// The header before a file's text: state, track (up to 255), format id (two bytes).
constexpr int kHeader = 4;

// The highest load of the index before it grows, and how much it grows by.
constexpr double kMaxLoad = 0.75;
constexpr double kGrowth = 1.5;

} // namespace

quint64 fileKey(QByteArrayView path, qint64 size, qint64 mtimeNs)
{
    quint64 h = 0xcbf29ce484222325ULL;
    for (char c : path) {
        h ^= quint8(c);
        h *= 0x100000001b3ULL;
    }
    // Size and time enter in separate rounds, so a change in either one spreads over the whole
    // key.
    h = mix(h ^ mix(quint64(size) + 0x9e3779b97f4a7c15ULL));
    return mix(h ^ quint64(mtimeNs));
}

qsizetype Cache::slotOf(quint64 key) const
{
    if (m_slots.empty())
        return -1;
    const size_t count = m_slots.size();
    // Scales the low 32 bits of the key to 0..count-1 without a division: 0x80000000 with 100
    // slots gives slot 50. The insertion loops must use the same formula, or keys would not be
    // found again.
    size_t slot = size_t((quint64(quint32(key)) * count) >> 32);
    for (;;) {
        const quint32 at = m_slots[slot];
        if (at == 0)
            return -1;
        if (m_records[at - 1].key == key)
            return qsizetype(slot);
        if (++slot == count)
            slot = 0;
    }
}

void Cache::rehash(qsizetype slotCount)
{
    // Only the index is rebuilt; records keep their positions. There must be more slots than
    // records, since the probing loops end only at an empty slot.
    m_slots.assign(size_t(slotCount), 0);
    m_slots.shrink_to_fit();
    const size_t count = m_slots.size();
    for (size_t i = 0; i < m_records.size(); ++i) {
        size_t slot = size_t((quint64(quint32(m_records[i].key)) * count) >> 32);
        while (m_slots[slot] != 0)
            if (++slot == count)
                slot = 0;
        m_slots[slot] = quint32(i + 1);
    }
}

void Cache::reserve(qsizetype files)
{
    if (files <= qsizetype(m_records.capacity()))
        return;
    m_records.reserve(size_t(files));
    // Keeps the load within kMaxLoad: 3000 files get 4001 slots.
    const qsizetype slotCount = qsizetype(double(files) / kMaxLoad) + 1;
    if (slotCount > qsizetype(m_slots.size()))
        rehash(slotCount);
}

bool Cache::find(quint64 key, FileTags *tags) const
{
    const qsizetype slot = slotOf(key);
    if (slot < 0)
        return false;
    const Record &record = m_records[m_slots[size_t(slot)] - 1];
    *tags = FileTags();
    tags->durationMs = record.durationMs;
    // An unreadable file has no header or text, so this must be checked before textAt.
    if (record.text == kNoText) {
        tags->state = FileTags::State::Unreadable;
        return true;
    }
    const char *at = textAt(record.text);
    tags->state = FileTags::State(quint8(at[0]));
    tags->track = quint8(at[1]);
    quint16 format;
    std::memcpy(&format, at + 2, 2);
    tags->format = m_formats.value(format);
    at += kHeader;
    QString *fields[] = {&tags->title, &tags->artist, &tags->album};
    for (QString *field : fields) {
        const size_t length = std::strlen(at);
        *field = QString::fromUtf8(at, qsizetype(length));
        at += length + 1;
    }
    return true;
}

void Cache::insert(quint64 key, const FileTags &tags)
{
    if (tags.state == FileTags::State::Missing)
        return;
    // -1 stays as "not known", and longer durations stop at INT32_MAX milliseconds, about 24.8
    // days.
    Record record{key, qint32(qBound<qint64>(-1, tags.durationMs, qint64(INT32_MAX))), kNoText};
    if (tags.state == FileTags::State::Read) {
        quint16 format = 0;
        const auto known = m_formatIds.constFind(tags.format);
        if (known != m_formatIds.cend()) {
            format = *known;
        } else if (m_formats.size() < 0xffff) {
            format = quint16(m_formats.size());
            m_formats.append(tags.format);
            m_formatIds.insert(tags.format, format);
        }
        QByteArray text(kHeader, '\0');
        text[0] = char(quint8(tags.state));
        text[1] = char(quint8(qBound(0, tags.track, 255)));
        std::memcpy(text.data() + 2, &format, 2);
        for (const QString *field : {&tags.title, &tags.artist, &tags.album}) {
            QByteArray bytes = field->toUtf8();
            // A zero inside a tag would end it early: it goes.
            bytes.replace('\0', QByteArray());
            if (bytes.size() > kMaxTag) {
                qsizetype cut = kMaxTag;
                // Steps back while the first dropped byte is a UTF-8 continuation byte. If a
                // two-byte character sits at 4095 and 4096, the cut moves to 4095 and the whole
                // character goes.
                while (cut > 0 && (quint8(bytes[cut]) & 0xc0) == 0x80)
                    --cut;
                bytes.truncate(cut);
            }
            text.append(bytes).append('\0');
            m_textBytes += bytes.size();
        }
        if (m_text.empty() || m_textUsed + text.size() > kTextBlock) {
            m_text.push_back(std::make_unique<char[]>(size_t(kTextBlock)));
            m_textUsed = 0;
        }
        // Block number and position in one offset: byte 100 of the third block is 2 * 16384 + 100
        // = 32868, which textAt splits again.
        record.text = quint32((m_text.size() - 1) * size_t(kTextBlock) + size_t(m_textUsed));
        std::memcpy(m_text.back().get() + m_textUsed, text.constData(), size_t(text.size()));
        m_textUsed += text.size();
    }
    const qsizetype slot = slotOf(key);
    if (slot >= 0) {
        m_records[m_slots[size_t(slot)] - 1] = record; // its old text stays unused
        return;
    }
    // Grows before the new record is added, so rehash places only the old ones. The first insert
    // asks for room for 17 records; a capacity of 17 gives 23 slots, which take all 17 within the
    // load limit.
    if (double(m_records.size() + 1) > double(m_slots.size()) * kMaxLoad) {
        m_records.reserve(size_t(double(m_records.size() + 1) * kGrowth) + 16);
        rehash(qsizetype(double(m_records.capacity()) / kMaxLoad) + 1);
    }
    m_records.push_back(record);
    const size_t count = m_slots.size();
    // Probes afresh, because a rehash may have moved everything since slotOf looked.
    size_t at = size_t((quint64(quint32(key)) * count) >> 32);
    while (m_slots[at] != 0)
        if (++at == count)
            at = 0;
    m_slots[at] = quint32(m_records.size());
}

const char *Cache::textAt(quint32 offset) const
{
    return m_text[offset / kTextBlock].get() + offset % kTextBlock;
}

// Assigning a fresh cache also gives back the memory, which emptying the vectors would not.
void Cache::clear()
{
    *this = Cache();
}

qsizetype Cache::memoryBytes() const
{
    qsizetype bytes =
        qsizetype(m_records.capacity() * sizeof(Record) + m_slots.capacity() * sizeof(quint32)) +
        qsizetype(m_text.size()) * kTextBlock + qsizetype(m_text.capacity() * sizeof(m_text[0]));
    for (const QString &format : m_formats)
        bytes += 2 * format.capacity() + 64; // the text, and the list's and hash's share
    return bytes;
}

edit::EntryMeta foundMeta(const FileTags &tags)
{
    edit::EntryMeta meta;
    // Facts that are not known stay unset, so they cannot pass for real values.
    if (tags.state != FileTags::State::Read)
        return meta;
    if (!tags.title.isEmpty())
        meta.setTitle(tags.title.toUtf8());
    if (!tags.artist.isEmpty())
        meta.setArtist(tags.artist.toUtf8());
    if (!tags.album.isEmpty())
        meta.setAlbum(tags.album.toUtf8());
    if (tags.durationMs >= 0)
        meta.setDurationMs(tags.durationMs);
    if (tags.track > 0)
        meta.setTrack(quint32(tags.track));
    return meta;
}

std::vector<std::pair<qsizetype, qsizetype>> rowRuns(std::vector<qsizetype> rows)
{
    std::sort(rows.begin(), rows.end());
    std::vector<std::pair<qsizetype, qsizetype>> runs;
    for (qsizetype row : rows) {
        // A repeat or the next row extends the last run: 5, 3, 4, 3, 9 gives (3, 5) and (9, 9).
        if (!runs.empty() && row <= runs.back().second + 1)
            runs.back().second = std::max(runs.back().second, row);
        else
            runs.emplace_back(row, row);
    }
    return runs;
}

void ReadQueue::prioritize(qint64 first, qint64 last)
{
    // Starts at m_head, since the items before it are already taken and must not return among the
    // waiting ones.
    const auto begin = m_items.begin() + qsizetype(m_head);
    std::stable_partition(begin, m_items.end(), [first, last](const Item &item) {
        return item.row >= first && item.row <= last;
    });
}

ReadQueue::Item ReadQueue::take()
{
    // The queue must not be empty. Taking only advances m_head, leaving a moved-from item behind.
    Item item = std::move(m_items[m_head++]);
    if (m_head == m_items.size()) {
        m_items.clear();
        // Erases the taken front once it is at least half of the vector, so no more items are
        // shifted than were taken: of 10000 items, 5000 move after 5000 takes.
        m_head = 0;
    } else if (m_head >= 4096 && m_head * 2 >= m_items.size()) {
        m_items.erase(m_items.begin(), m_items.begin() + qsizetype(m_head));
        m_head = 0;
    }
    return item;
}

void ReadQueue::putBack(std::vector<Item> items)
{
    // Reuses the places of taken items where there are enough: with m_head at 10, three items go
    // to 7..9 and m_head becomes 7.
    if (items.size() <= m_head) {
        m_head -= items.size();
        std::move(items.begin(), items.end(), m_items.begin() + qsizetype(m_head));
        return;
    }
    m_items.insert(m_items.begin() + qsizetype(m_head), std::make_move_iterator(items.begin()),
                   std::make_move_iterator(items.end()));
}

qsizetype ReadQueue::clear()
{
    // Counted first, as size() depends on both members reset below.
    const qsizetype dropped = size();
    m_items.clear();
    m_head = 0;
    return dropped;
}

} // namespace mediatags
