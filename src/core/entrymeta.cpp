/*
 * Packs what is known about a playlist entry into a compact byte record and reads it back, and
 * converts durations to and from text in seconds. A record is a varint with the body's length, a
 * flags byte, a byte with the origin bits and the source, then only the fields the flags name, in
 * one fixed order. Sizing comes first so the caller can provide the room, then encoding fills it;
 * decoding gives views into the record, which an EntryMeta copies. Sizing, encoding, decoding and
 * the duration shortcut all rely on that order, so they must change together.
 */
#include "entrymeta.h"

#include <cstring>

namespace edit {
namespace {

// These share the flags byte with the field bits of `known`, above them. The three texts they
// stand for have no bit in `known`: being non-empty is what makes them present.
enum Flag : quint8 { HasAttributes = 32, HasKept = 64, HasOriginal = 128 };

qsizetype varintSize(quint64 value)
{
    qsizetype n = 1;
    while (value >= 0x80) {
        value >>= 7;
        ++n;
    }
    return n;
}

// Seven bits a byte, lowest first, the high bit set while more follow: 300 becomes 0xAC 0x02. The
// caller provides varintSize(value) bytes.
char *putVarint(char *to, quint64 value)
{
    while (value >= 0x80) {
        *to++ = char(quint8(value) | 0x80);
        value >>= 7;
    }
    *to++ = char(value);
    return to;
}

// Leaves `at` just past the varint. No end is passed in, so `at` must stand on a complete one;
// reading stops after ten bytes at the latest, enough for 64 bits.
quint64 getVarint(const char *&at)
{
    quint64 value = 0;
    int shift = 0;
    for (;;) {
        const quint8 b = quint8(*at++);
        value |= quint64(b & 0x7f) << shift;
        if (!(b & 0x80) || shift >= 63)
            return value;
        shift += 7;
    }
}

qsizetype textSize(QByteArrayView text)
{
    return varintSize(quint64(text.size())) + text.size();
}

char *putText(char *to, QByteArrayView text)
{
    to = putVarint(to, quint64(text.size()));
    // An empty view may have a null pointer, which memcpy must not be given even for zero bytes.
    if (!text.isEmpty())
        std::memcpy(to, text.data(), size_t(text.size()));
    return to + text.size();
}

// The view points into the record itself, so it lasts only as long as those bytes do.
QByteArrayView getText(const char *&at)
{
    const qsizetype size = qsizetype(getVarint(at));
    const QByteArrayView text(at, size);
    at += size;
    return text;
}

// A negative duration is stored as 0: cast to unsigned it would take ten bytes and read back as
// negative.
quint64 durationOf(const EntryMetaView &meta)
{
    return quint64(meta.durationMs < 0 ? 0 : meta.durationMs);
}

quint8 flagsOf(const EntryMetaView &meta)
{
    quint8 flags = meta.known & EntryMetaView::AllFields;
    if (!meta.attributes.isEmpty())
        flags |= HasAttributes;
    if (!meta.kept.isEmpty())
        flags |= HasKept;
    if (!meta.original.isEmpty())
        flags |= HasOriginal;
    return flags;
}

// Must add up exactly what encode writes, starting with the flags byte and the one after it. A
// title "abc" and a duration of 200000 ms give 2 + (1 + 3) + 3 = 9.
qsizetype bodySize(const EntryMetaView &meta)
{
    const quint8 flags = flagsOf(meta);
    qsizetype size = 2;
    if (flags & EntryMetaView::Title)
        size += textSize(meta.title);
    if (flags & EntryMetaView::Artist)
        size += textSize(meta.artist);
    if (flags & EntryMetaView::Album)
        size += textSize(meta.album);
    if (flags & EntryMetaView::Duration)
        size += varintSize(durationOf(meta));
    if (flags & EntryMetaView::Track)
        size += varintSize(meta.track);
    if (flags & HasAttributes)
        size += textSize(meta.attributes);
    if (flags & HasKept)
        size += textSize(meta.kept);
    if (flags & HasOriginal)
        size += textSize(meta.original);
    return size;
}

} // namespace

namespace metarecord {

qsizetype encodedSize(const EntryMetaView &meta)
{
    const qsizetype body = bodySize(meta);
    return varintSize(quint64(body)) + body;
}

char *encode(char *to, const EntryMetaView &meta)
{
    return encode(to, meta, encodedSize(meta));
}

// `size` must be encodedSize(meta): the body's length is worked out from it, which saves measuring
// the fields again.
char *encode(char *to, const EntryMetaView &meta, qsizetype size)
{
    const quint8 flags = flagsOf(meta);
    // The body is what the size leaves beside the body's own length.
    qsizetype lengthBytes = 1;
    // Tries longer prefixes until one fits what it leaves: for 130, one byte would leave 129,
    // which needs two; two leave 128, which needs two, so the body is 128.
    while (varintSize(quint64(size - lengthBytes)) != lengthBytes)
        ++lengthBytes;
    // In the second byte after this length, an origin bit is kept only for a field that is known,
    // and the source has the top three bits, so its value must stay below 8.
    to = putVarint(to, quint64(size - lengthBytes));
    *to++ = char(flags);
    *to++ = char((meta.fromFile & flags & EntryMetaView::AllFields) | (quint8(meta.source) << 5));
    if (flags & EntryMetaView::Title)
        to = putText(to, meta.title);
    if (flags & EntryMetaView::Artist)
        to = putText(to, meta.artist);
    if (flags & EntryMetaView::Album)
        to = putText(to, meta.album);
    if (flags & EntryMetaView::Duration)
        to = putVarint(to, durationOf(meta));
    if (flags & EntryMetaView::Track)
        to = putVarint(to, meta.track);
    if (flags & HasAttributes)
        to = putText(to, meta.attributes);
    if (flags & HasKept)
        to = putText(to, meta.kept);
    if (flags & HasOriginal)
        to = putText(to, meta.original);
    return to;
}

// Counts the length prefix too, and reads nothing else, so a record can be stepped over or copied
// without decoding it.
qsizetype recordSize(const char *at)
{
    const char *body = at;
    const qsizetype size = qsizetype(getVarint(body));
    return qsizetype(body - at) + size;
}

// Fields without a flag keep the defaults of EntryMetaView; the texts are views into the record at
// `at`.
EntryMetaView decode(const char *at)
{
    EntryMetaView meta;
    getVarint(at);
    const quint8 flags = quint8(*at++);
    const quint8 second = quint8(*at++);
    meta.known = flags & EntryMetaView::AllFields;
    meta.fromFile = second & EntryMetaView::AllFields;
    meta.source = MetaSource(second >> 5);
    if (flags & EntryMetaView::Title)
        meta.title = getText(at);
    if (flags & EntryMetaView::Artist)
        meta.artist = getText(at);
    if (flags & EntryMetaView::Album)
        meta.album = getText(at);
    if (flags & EntryMetaView::Duration)
        meta.durationMs = qint64(getVarint(at));
    if (flags & EntryMetaView::Track)
        meta.track = quint32(getVarint(at));
    if (flags & HasAttributes)
        meta.attributes = getText(at);
    if (flags & HasKept)
        meta.kept = getText(at);
    if (flags & HasOriginal)
        meta.original = getText(at);
    return meta;
}

// Reads the duration without building a view of the whole record; -1 when there is none.
qint64 durationMs(const char *at)
{
    getVarint(at);
    const quint8 flags = quint8(*at);
    if (!(flags & EntryMetaView::Duration))
        return -1;
    at += 2;
    // The right side runs first and moves `at` past the length, so the text's size is then added
    // from the text's start.
    const auto skipText = [&at] { at += qsizetype(getVarint(at)); };
    if (flags & EntryMetaView::Title)
        skipText();
    if (flags & EntryMetaView::Artist)
        skipText();
    if (flags & EntryMetaView::Album)
        skipText();
    const qint64 ms = qint64(getVarint(at));
    // A stored value too large for qint64 turns negative here and counts as no duration.
    return ms >= 0 ? ms : -1;
}

} // namespace metarecord

// Copies the texts, so the result outlives the block the view points into.
EntryMeta::EntryMeta(const EntryMetaView &view)
    : known(view.known)
    , fromFile(view.fromFile)
    , title(view.title.toByteArray())
    , artist(view.artist.toByteArray())
    , album(view.album.toByteArray())
    , durationMs(view.durationMs)
    , track(view.track)
    , source(view.source)
    , attributes(view.attributes.toByteArray())
    , kept(view.kept.toByteArray())
    , original(view.original.toByteArray())
{
}

// Borrows the texts: the view holds only while this object lives and its texts are unchanged.
EntryMetaView EntryMeta::view() const
{
    EntryMetaView v;
    v.known = known;
    v.fromFile = fromFile;
    v.title = title;
    v.artist = artist;
    v.album = album;
    v.durationMs = durationMs;
    v.track = track;
    v.source = source;
    v.attributes = attributes;
    v.kept = kept;
    v.original = original;
    return v;
}

// An empty title set here still counts as known, unlike one never set. The origin bit is left as
// it was, as in the other setters.
void EntryMeta::setTitle(QByteArray text)
{
    title = std::move(text);
    known |= Field::Title;
}

void EntryMeta::setArtist(QByteArray text)
{
    artist = std::move(text);
    known |= Field::Artist;
}

void EntryMeta::setAlbum(QByteArray text)
{
    album = std::move(text);
    known |= Field::Album;
}

void EntryMeta::setDurationMs(qint64 ms)
{
    durationMs = ms < 0 ? 0 : ms;
    known |= Field::Duration;
}

void EntryMeta::setTrack(quint32 number)
{
    track = number;
    known |= Field::Track;
}

// Drops the origin bit along with the known bit, so a value set later does not pass for one from
// the file.
void EntryMeta::clear(Field field)
{
    known &= quint8(~field);
    fromFile &= quint8(~field);
    switch (field) {
    case Field::Title:
        title.clear();
        break;
    case Field::Artist:
        artist.clear();
        break;
    case Field::Album:
        album.clear();
        break;
    case Field::Duration:
        durationMs = 0;
        break;
    case Field::Track:
        track = 0;
        break;
    // A mask of several fields lands here: its bits are gone but the values stay, which comparing
    // and encoding ignore.
    default:
        break;
    }
}

bool operator==(const EntryMeta &a, const EntryMeta &b)
{
    // Only what is known counts: a value behind a cleared bit is not part of the entry.
    const auto value = [](const EntryMeta &m, EntryMeta::Field f, const QByteArray &text) {
        return m.has(f) ? text : QByteArray();
    };
    return a.known == b.known && (a.fromFile & a.known) == (b.fromFile & b.known) &&
           value(a, EntryMeta::Field::Title, a.title) ==
               value(b, EntryMeta::Field::Title, b.title) &&
           value(a, EntryMeta::Field::Artist, a.artist) ==
               value(b, EntryMeta::Field::Artist, b.artist) &&
           value(a, EntryMeta::Field::Album, a.album) ==
               value(b, EntryMeta::Field::Album, b.album) &&
           (a.has(EntryMeta::Field::Duration) ? a.durationMs : 0) ==
               (b.has(EntryMeta::Field::Duration) ? b.durationMs : 0) &&
           (a.has(EntryMeta::Field::Track) ? a.track : 0) ==
               (b.has(EntryMeta::Field::Track) ? b.track : 0) &&
           a.source == b.source && a.attributes == b.attributes && a.kept == b.kept &&
           a.original == b.original;
}

// Writes whole seconds and up to three decimals without trailing zeros: 183500 ms gives "183.5",
// 2050 ms "2.05". An unknown duration is "-1".
QByteArray m3uSeconds(const EntryMetaView &meta)
{
    if (!meta.has(EntryMetaView::Duration))
        return QByteArrayLiteral("-1");
    const qint64 ms = meta.durationMs < 0 ? 0 : meta.durationMs;
    QByteArray text = QByteArray::number(ms / 1000);
    if (const qint64 part = ms % 1000; part != 0) {
        char digits[5] = {'.', char('0' + part / 100), char('0' + part / 10 % 10),
                          char('0' + part % 10), 0};
        qsizetype length = 4;
        // Stops at the latest on a non-zero digit, since `part` is not 0 here.
        while (digits[length - 1] == '0')
            --length;
        text.append(digits, length);
    }
    return text;
}

// Reads what m3uSeconds writes for a known duration. A minus sign is refused, so "-1" fails, and
// on failure `*ms` is left untouched.
bool parseSeconds(QByteArrayView text, qint64 *ms)
{
    qsizetype i = 0;
    if (i < text.size() && text[i] == '+')
        ++i;
    qint64 whole = 0;
    qsizetype digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        // Checked before each digit, this keeps `whole` near 1.1e13 at most, so the multiplication
        // by 1000 below cannot overflow.
        if (whole > qint64(1) << 40)
            return false;
        whole = whole * 10 + (text[i] - '0');
    }
    qint64 part = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        qint64 scale = 100;
        // Digits past the third are accepted but add nothing, as `scale` has reached 0: "12.3456"
        // gives 12345 ms, cut rather than rounded.
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
            part += (text[i] - '0') * scale;
            scale /= 10;
        }
    }
    // Digits on both sides of the point are counted together, so "5." and ".5" pass while "." and
    // an empty text fail; so does anything left over, such as a trailing space.
    if (digits == 0 || i != text.size())
        return false;
    *ms = whole * 1000 + part;
    return true;
}

// Format counts as well as content: two that differ only in `crlf` or `byteOrderMark` are unequal.
bool operator==(const PlaylistMeta &a, const PlaylistMeta &b)
{
    return a.source == b.source && a.header == b.header && a.footer == b.footer &&
           a.title == b.title && a.creator == b.creator && a.crlf == b.crlf &&
           a.byteOrderMark == b.byteOrderMark && a.folder == b.folder;
}

} // namespace edit
