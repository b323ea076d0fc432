#include "lineforms.h"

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
// give the order, whatever the order of the lines, so the entries go out at the end.
class Numbered final : public LineForm
{
public:
    Numbered(Output &out, bool pls)
        : m_out(out)
        , m_pls(pls)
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
    };
    // The entry of number `number` that a TitleN or LengthN belongs to: the last FileN of it,
    // or one of its own.
    Entry &entry(qint64 number);

    Output &m_out;
    bool m_pls;
    std::vector<Entry> m_entries;
    QHash<qint64, qsizetype> m_last; // number -> index of its last entry
};

Numbered::Entry &Numbered::entry(qint64 number)
{
    const auto found = m_last.constFind(number);
    if (found != m_last.constEnd())
        return m_entries[size_t(*found)];
    m_last.insert(number, qsizetype(m_entries.size()));
    m_entries.push_back({number, {}, {}, 0, false, false});
    return m_entries.back();
}

void Numbered::line(QByteArrayView text, QByteArrayView, bool)
{
    const QByteArrayView t = trimmed(text);
    if (t.isEmpty() || t[0] == '[' || t[0] == ';' || t[0] == '#')
        return;
    const qsizetype equals = t.indexOf('=');
    if (equals < 0)
        return;
    const QByteArrayView key = trimmed(t.first(equals));
    const QByteArrayView value = unquoted(trimmed(t.sliced(equals + 1)));
    if (!m_pls) {
        if (const qint64 n = numberedKey(key, "ref"); n >= 0 && !value.isEmpty()) {
            m_last.remove(n);
            entry(n).file = value.toByteArray();
        }
        return;
    }
    if (const qint64 n = numberedKey(key, "file"); n >= 0) {
        if (value.isEmpty())
            return;
        const auto found = m_last.constFind(n);
        if (found != m_last.constEnd() && !m_entries[size_t(*found)].file.isEmpty())
            m_last.remove(n); // a second FileN: an entry of its own
        entry(n).file = value.toByteArray();
    } else if (const qint64 n = numberedKey(key, "title"); n >= 0) {
        Entry &e = entry(n);
        e.title = utf8Text(value);
        e.hasTitle = true;
    } else if (const qint64 n = numberedKey(key, "length"); n >= 0) {
        Entry &e = entry(n);
        e.hasDuration = edit::parseSeconds(value, &e.durationMs);
    }
}

void Numbered::finish()
{
    std::vector<qsizetype> order(m_entries.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](qsizetype a, qsizetype b) {
        return m_entries[size_t(a)].number < m_entries[size_t(b)].number;
    });
    for (const qsizetype i : order) {
        Entry &e = m_entries[size_t(i)];
        if (e.file.isEmpty())
            continue;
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
        }
        m_out.add(e.file, Kind::Line, meta);
        e = Entry(); // its heap blocks go one by one
    }
    m_entries.clear();
    if (edit::EntryList *list = m_out.sink(); list && m_pls) {
        edit::PlaylistMeta playlist;
        playlist.source = edit::MetaSource::Pls;
        playlist.folder = m_out.folder();
        list->setPlaylistMeta(std::move(playlist));
    }
}

} // namespace

std::unique_ptr<LineForm> makeNumbered(Output &out, bool pls)
{
    return std::make_unique<Numbered>(out, pls);
}

} // namespace playlistimport::detail
