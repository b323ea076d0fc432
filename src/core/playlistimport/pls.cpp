#include "lineforms.h"

#include "core/textlines.h"

#include <QHash>

#include <algorithm>
#include <numeric>
#include <vector>

namespace playlistimport::detail {
namespace {

// A value in quotes ('file:/tmp/bar' or "..."), as some writers give them, without its quotes.
QByteArrayView unquoted(QByteArrayView value)
{
    if (value.size() >= 2 && (value[0] == '\'' || value[0] == '"') && value.back() == value[0])
        return value.sliced(1, value.size() - 2);
    return value;
}

// The numbered INI forms: PLS (FileN=, TitleN=, LengthN=) and [Reference] (RefN=). The numbers
// give the order, whatever the order of the lines, so the entries go out at the end. A PLS file's
// text is kept whole: each entry keeps its own lines (FileN, TitleN, LengthN as written, in their
// order, with the other lines between them and those since the entry before), and the playlist
// the lines before its first entry and after its last, so the writer gives them back as they
// were.
class Numbered final : public LineForm
{
public:
    Numbered(Output &out, bool pls, bool byteOrderMark)
        : m_out(out)
        , m_pls(pls)
        , m_byteOrderMark(byteOrderMark)
    {
    }

    void line(QByteArrayView text, QByteArrayView raw, bool stable) override;
    void finish() override;

private:
    struct Entry
    {
        qint64 number = 0;
        QByteArray file;
        QByteArray title;
        qint64 durationMs = 0;
        bool hasTitle = false;
        bool hasDuration = false;
        QByteArray text; // PLS: its lines as the file has them
    };
    // The entry of number `number` that a TitleN or LengthN belongs to: the last FileN of it,
    // or one of its own.
    Entry &entry(qint64 number);
    // A line of no entry's: kept for the entry after it, or the file's end.
    void otherLine(QByteArrayView raw);

    Output &m_out;
    bool m_pls;
    bool m_byteOrderMark;
    std::vector<Entry> m_entries;
    QHash<qint64, qsizetype> m_last; // number -> index of its last entry
    QByteArray m_head;               // the lines before the first entry's
    QByteArray m_pending;            // other lines since the last entry line
    QByteArray m_counts;             // NumberOfEntries lines between entries, kept for the end
    bool m_countPending = false;     // one is among the pending lines
    bool m_lineEndKnown = false;
    bool m_crlf = false;
};

void Numbered::otherLine(QByteArrayView raw)
{
    if (m_entries.empty())
        m_head.append(raw);
    else
        m_pending.append(raw);
}

Numbered::Entry &Numbered::entry(qint64 number)
{
    const auto found = m_last.constFind(number);
    if (found != m_last.constEnd())
        return m_entries[size_t(*found)];
    m_last.insert(number, qsizetype(m_entries.size()));
    m_entries.push_back({number, {}, {}, 0, false, false, {}});
    return m_entries.back();
}

void Numbered::line(QByteArrayView text, QByteArrayView raw, bool)
{
    const QByteArrayView t = trimmed(text);
    if (m_pls && !m_lineEndKnown && raw.size() > text.size()) {
        m_lineEndKnown = true;
        m_crlf = raw.size() - text.size() == 2;
    }
    const qsizetype equals =
        t.isEmpty() || t[0] == '[' || t[0] == ';' || t[0] == '#' ? -1 : t.indexOf('=');
    const QByteArrayView key = equals < 0 ? QByteArrayView() : trimmed(t.first(equals));
    const QByteArrayView value =
        equals < 0 ? QByteArrayView() : unquoted(trimmed(t.sliced(equals + 1)));
    if (!m_pls) {
        if (const qint64 n = numberedKey(key, "ref"); n >= 0 && !value.isEmpty()) {
            m_last.remove(n);
            entry(n).file = value.toByteArray();
        }
        return;
    }
    Entry *e = nullptr;
    if (equals < 0) {
        // not a key
    } else if (const qint64 n = numberedKey(key, "file"); n >= 0) {
        if (!value.isEmpty()) {
            const auto found = m_last.constFind(n);
            if (found != m_last.constEnd() && !m_entries[size_t(*found)].file.isEmpty())
                m_last.remove(n); // a second FileN: an entry of its own
            e = &entry(n);
            e->file = value.toByteArray();
        }
    } else if (const qint64 n = numberedKey(key, "title"); n >= 0) {
        e = &entry(n);
        e->title = utf8Text(value);
        e->hasTitle = true;
    } else if (const qint64 n = numberedKey(key, "length"); n >= 0) {
        e = &entry(n);
        e->hasDuration = edit::parseSeconds(value, &e->durationMs);
    } else if (equalsNoCase(key, "numberofentries") && !m_entries.empty()) {
        m_countPending = true;
    }
    if (!e)
        return otherLine(raw);
    if (m_countPending) {
        // A count between entries would be written where no count is set anew: it goes to the
        // end, where the writer sets it.
        m_countPending = false;
        QByteArray others;
        textlines::forEachLine(m_pending, [&](const textlines::Line &line) {
            const QByteArrayView lineText = trimmed(line.text);
            const qsizetype at = lineText.indexOf('=');
            if (at > 0 && equalsNoCase(trimmed(lineText.first(at)), "numberofentries"))
                m_counts.append(line.whole());
            else
                others.append(line.whole());
        });
        m_pending = others;
    }
    e->text.append(m_pending);
    e->text.append(raw);
    m_pending.truncate(0);
}

void Numbered::finish()
{
    std::vector<qsizetype> order(m_entries.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](qsizetype a, qsizetype b) {
        return m_entries[size_t(a)].number < m_entries[size_t(b)].number;
    });
    // The lines of a number without a file (a TitleN alone) go with the entry after them in
    // the file.
    QByteArray orphaned;
    if (m_pls) {
        for (Entry &e : m_entries) {
            if (e.file.isEmpty()) {
                orphaned.append(e.text);
                e.text.clear();
            } else if (!orphaned.isEmpty()) {
                e.text.prepend(orphaned);
                orphaned.clear();
            }
        }
    }
    for (const qsizetype i : order) {
        Entry &e = m_entries[size_t(i)];
        if (e.file.isEmpty()) {
            e = Entry();
            continue;
        }
        edit::EntryMetaView meta;
        if (m_pls) {
            meta.source = edit::MetaSource::Pls;
            if (e.hasTitle) {
                meta.known |= edit::EntryMetaView::Title;
                meta.title = e.title;
            }
            if (e.hasDuration) {
                meta.known |= edit::EntryMetaView::Duration;
                meta.durationMs = e.durationMs;
            }
            meta.fromFile = meta.known;
            meta.original = e.text;
        }
        m_out.add(e.file, Kind::Line, meta);
        e = Entry(); // its heap blocks go one by one
    }
    m_entries.clear();
    if (edit::EntryList *list = m_out.sink(); list && m_pls) {
        edit::PlaylistMeta playlist;
        playlist.source = edit::MetaSource::Pls;
        playlist.header = m_head;
        playlist.footer = orphaned + m_pending;
        if (!m_counts.isEmpty()) {
            if (!playlist.footer.isEmpty() && !playlist.footer.endsWith('\n') &&
                !playlist.footer.endsWith('\r'))
                playlist.footer.append(m_crlf ? "\r\n" : "\n");
            playlist.footer.append(m_counts);
        }
        playlist.crlf = m_crlf;
        playlist.byteOrderMark = m_byteOrderMark;
        playlist.folder = m_out.folder();
        list->setPlaylistMeta(std::move(playlist));
    }
}

} // namespace

std::unique_ptr<LineForm> makeNumbered(Output &out, bool pls, bool byteOrderMark)
{
    return std::make_unique<Numbered>(out, pls, byteOrderMark);
}

} // namespace playlistimport::detail
