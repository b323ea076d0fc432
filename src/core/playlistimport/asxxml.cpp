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
// TITLE, AUTHOR and DURATION are read, and its elements but the references kept as they are.
class Asx final : public XmlForm
{
public:
    using XmlForm::XmlForm;

    void startElement(QByteArrayView name, QByteArrayView attributes, bool empty) override;
    void endElement(QByteArrayView name) override;
    void finish() override;

private:
    enum class Field { None, Title, Author, Other };
    void flushPending();

    bool m_inEntry = false;
    int m_depth = 0; // inside an entry: 1 for its children
    bool m_hasPending = false;
    QByteArray m_pending;
    edit::EntryMeta m_meta;
    Field m_field = Field::None;
    qsizetype m_keptStart = 0;
    int m_top = 0; // outside entries: 1 for the children of <asx>
    edit::PlaylistMeta m_playlist;
};

void Asx::startElement(QByteArrayView name, QByteArrayView attributes, bool empty)
{
    if (!m_inEntry) {
        ++m_top;
        if (equalsNoCase(name, "entry")) {
            flushPending();
            m_inEntry = !empty;
            m_depth = 0;
            m_meta = edit::EntryMeta();
            m_meta.source = edit::MetaSource::Asx;
            if (const auto href = attribute(attributes, "href")) {
                m_pending = m_xml.value(*href);
                m_hasPending = true;
            }
            if (m_inEntry)
                m_xml.setCapturing(true);
        } else if (equalsNoCase(name, "ref") || equalsNoCase(name, "entryref")) {
            if (const auto href = attribute(attributes, "href"))
                m_out.add(m_xml.value(*href), Kind::Path);
        } else if (m_top == 2 && !empty &&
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
            m_pending = m_xml.value(*href);
            m_hasPending = true;
        }
        return;
    }
    m_keptStart = m_xml.captured().size() - m_xml.tagSize();
    m_field = Field::Other;
    if (equalsNoCase(name, "title") || equalsNoCase(name, "author")) {
        m_field = equalsNoCase(name, "title") ? Field::Title : Field::Author;
        m_xml.collectText(true);
    } else if (equalsNoCase(name, "duration")) {
        qint64 ms = 0;
        if (const auto value = attribute(attributes, "value");
            value && parseClock(m_xml.value(*value), &ms)) {
            m_meta.setDurationMs(ms);
            m_meta.fromFile |= edit::EntryMetaView::Duration;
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
    if (m_field == Field::Title || m_field == Field::Author) {
        QByteArray text = trimmed(m_xml.value(m_xml.text())).toByteArray();
        if (m_field == Field::Title)
            m_meta.setTitle(std::move(text));
        else
            m_meta.setArtist(std::move(text));
        m_meta.fromFile |=
            m_field == Field::Title ? edit::EntryMetaView::Title : edit::EntryMetaView::Artist;
        m_xml.collectText(false);
    }
    // Every element of the entry but its references is kept as it was written.
    const QByteArrayView captured = m_xml.captured();
    if (!m_xml.overflowed() && m_keptStart >= 0 && m_keptStart <= captured.size()) {
        if (!m_meta.kept.isEmpty())
            m_meta.kept.append('\n');
        m_meta.kept.append(captured.sliced(m_keptStart));
    }
    m_field = Field::None;
}

void Asx::flushPending()
{
    if (m_hasPending)
        m_out.add(m_pending, Kind::Path, m_meta.view());
    m_hasPending = false;
    m_pending.clear();
    m_meta = edit::EntryMeta();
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
