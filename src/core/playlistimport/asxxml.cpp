#include "xmlforms.h"

namespace playlistimport::detail {
namespace {

// "00:03:05.50", "3:05", "185": an ASX DURATION's value.
bool parseClock(QByteArrayView text, qint64 *ms)
{
    text = trimmed(text);
    qint64 seconds = 0;
    qsizetype start = 0;
    for (int part = 0; part < 2; ++part) {
        const qsizetype colon = text.indexOf(':', start);
        if (colon < 0)
            break;
        bool ok = false;
        const qint64 n = text.sliced(start, colon - start).toLongLong(&ok);
        if (!ok || n < 0)
            return false;
        seconds = seconds * 60 + n;
        start = colon + 1;
    }
    qint64 last = 0;
    if (!edit::parseSeconds(text.sliced(start), &last))
        return false;
    *ms = seconds * 60000 + last;
    return true;
}

// ASX as XML. An entry's first reference is the one played; the others are its alternatives.
// The short form carries it on the entry itself; a link to another playlist is an entry. Its
// TITLE, AUTHOR and DURATION are read, and its elements but the references kept as they are;
// into a plain list of entries (no list to carry them) only the references are read.
class Asx final : public XmlForm
{
public:
    Asx(Output &out, XmlTokenizer &xml)
        : XmlForm(out, xml)
        , m_facts(out.sink() != nullptr)
    {
    }

    void startElement(QByteArrayView name, QByteArrayView attributes, bool empty) override;
    void endElement(QByteArrayView name) override;
    void finish() override;

private:
    enum class Field { None, Title, Author, Other };
    void flushPending();
    void startEntry();
    // A text read into `buffer` (kept from one entry to the next), trimmed.
    QByteArrayView read(QByteArray &buffer, QByteArrayView raw) const
    {
        buffer.truncate(0);
        m_xml.appendValue(buffer, raw);
        return trimmed(buffer);
    }

    const bool m_facts;
    bool m_inEntry = false;
    int m_depth = 0; // inside an entry: 1 for its children
    bool m_hasPending = false;
    QByteArray m_pending;
    QByteArray m_reference;
    // The entry's facts: which are known, the duration, and the texts in the buffers below.
    quint8 m_known = 0;
    qint64 m_durationMs = 0;
    QByteArrayView m_titleText, m_authorText;
    QByteArray m_title, m_author, m_kept, m_scratch;
    edit::EntryMetaView m_meta = [] {
        edit::EntryMetaView meta;
        meta.source = edit::MetaSource::Asx;
        return meta;
    }();
    Field m_field = Field::None;
    qsizetype m_keptStart = 0;
    int m_top = 0; // outside entries: 1 for the children of <asx>
    edit::PlaylistMeta m_playlist;
};

void Asx::startEntry()
{
    m_known = 0;
    if (!m_kept.isEmpty())
        m_kept.truncate(0);
}

void Asx::startElement(QByteArrayView name, QByteArrayView attributes, bool empty)
{
    if (!m_inEntry) {
        ++m_top;
        if (equalsNoCase(name, "entry")) {
            flushPending();
            m_inEntry = !empty;
            m_depth = 0;
            startEntry();
            if (const auto href = attribute(attributes, "href")) {
                m_pending.truncate(0);
                m_xml.appendValue(m_pending, *href);
                m_hasPending = true;
            }
            if (m_inEntry && m_facts)
                m_xml.setCapturing(true);
        } else if (equalsNoCase(name, "ref") || equalsNoCase(name, "entryref")) {
            if (const auto href = attribute(attributes, "href")) {
                m_reference.truncate(0);
                m_xml.appendValue(m_reference, *href);
                m_out.add(m_reference, Kind::Path);
            }
        } else if (m_facts && m_top == 2 && !empty &&
                   (equalsNoCase(name, "title") || equalsNoCase(name, "author"))) {
            m_field = equalsNoCase(name, "title") ? Field::Title : Field::Author;
            m_xml.collectText(true);
        }
        return;
    }
    if (++m_depth != 1)
        return;
    if (equalsNoCase(name, "ref") || equalsNoCase(name, "entryref")) {
        const auto href = attribute(attributes, "href");
        if (href && !m_hasPending) {
            m_pending.truncate(0);
            m_xml.appendValue(m_pending, *href);
            m_hasPending = true;
        }
        return;
    }
    if (!m_facts)
        return;
    m_keptStart = m_xml.capturedSize() - m_xml.tagSize();
    m_field = Field::Other;
    if (equalsNoCase(name, "title") || equalsNoCase(name, "author")) {
        m_field = equalsNoCase(name, "title") ? Field::Title : Field::Author;
        m_xml.collectText(true);
    } else if (equalsNoCase(name, "duration")) {
        qint64 ms = 0;
        if (const auto value = attribute(attributes, "value");
            value && parseClock(read(m_scratch, *value), &ms)) {
            m_durationMs = ms;
            m_known |= edit::EntryMetaView::Duration;
        }
    }
}

void Asx::endElement(QByteArrayView name)
{
    if (!m_inEntry) {
        if (m_field == Field::Title || m_field == Field::Author) {
            QByteArray text = trimmed(m_xml.value(m_xml.text())).toByteArray();
            (m_field == Field::Title ? m_playlist.title : m_playlist.creator) = std::move(text);
            m_xml.collectText(false);
            m_field = Field::None;
        }
        if (equalsNoCase(name, "asx"))
            flushPending();
        --m_top;
        return;
    }
    if (m_depth == 0) { // the entry's end
        flushPending();
        m_inEntry = false;
        m_xml.setCapturing(false);
        --m_top;
        return;
    }
    if (m_depth-- != 1 || m_field == Field::None)
        return;
    if (m_field == Field::Title) {
        m_titleText = read(m_title, m_xml.text());
        m_known |= edit::EntryMetaView::Title;
        m_xml.collectText(false);
    } else if (m_field == Field::Author) {
        m_authorText = read(m_author, m_xml.text());
        m_known |= edit::EntryMetaView::Artist;
        m_xml.collectText(false);
    }
    // Every element of the entry but its references is kept as it was written.
    const QByteArrayView captured = m_xml.captured();
    if (!m_xml.overflowed() && m_keptStart >= 0 && m_keptStart <= captured.size()) {
        if (!m_kept.isEmpty())
            m_kept.append('\n');
        m_kept.append(captured.sliced(m_keptStart));
    }
    m_field = Field::None;
}

void Asx::flushPending()
{
    if (m_hasPending && m_facts) {
        // Every field an ASX entry may carry is set here (no new view zeroed for each).
        edit::EntryMetaView &meta = m_meta;
        meta.known = meta.fromFile = m_known;
        meta.title = m_known & edit::EntryMetaView::Title ? m_titleText : QByteArrayView();
        meta.artist = m_known & edit::EntryMetaView::Artist ? m_authorText : QByteArrayView();
        meta.durationMs = m_known & edit::EntryMetaView::Duration ? m_durationMs : 0;
        meta.kept = m_kept;
        m_out.add(m_pending, Kind::Path, meta);
    } else if (m_hasPending) {
        m_out.add(m_pending, Kind::Path);
    }
    m_hasPending = false;
    m_pending.truncate(0);
    startEntry();
}

void Asx::finish()
{
    flushPending();
    if (edit::EntryList *list = m_out.sink()) {
        m_playlist.source = edit::MetaSource::Asx;
        m_playlist.folder = m_out.folder();
        list->setPlaylistMeta(std::move(m_playlist));
    }
}

} // namespace

std::unique_ptr<XmlForm> makeAsx(Output &out, XmlTokenizer &xml)
{
    return std::make_unique<Asx>(out, xml);
}

} // namespace playlistimport::detail
