#include "xmlforms.h"

#include "core/entrypath.h"

#include <vector>

namespace playlistimport::detail {
namespace {

bool isAbsolute(QByteArrayView location)
{
    return location.startsWith('/') || entrypath::isUrl(location) ||
           startsWithNoCase(location, "file:") || entrypath::isWindowsPath(location);
}

// `relative` read against `base` (a URL or a path): in the folder the base names. Joined in
// `joined` when it must be.
QByteArrayView against(const QByteArray &base, QByteArrayView relative, QByteArray &joined)
{
    if (base.isEmpty() || isAbsolute(relative))
        return relative;
    joined.truncate(0);
    joined.append(base.first(base.lastIndexOf('/') + 1));
    joined.append(relative);
    return joined;
}

// A text read into a buffer kept from one track to the next, and the view of it trimmed.
struct Text
{
    QByteArray buffer;
    QByteArrayView value;

    void read(const XmlTokenizer &xml, QByteArrayView raw)
    {
        buffer.truncate(0);
        xml.appendValue(buffer, raw);
        value = trimmed(buffer);
    }
};

// XSPF. A track's location (the first), title, creator, album, duration (ms) and trackNum are
// read, its other elements kept as they are, and its whole text kept, with the blanks before
// it, to be written again as it was; so are the file's text before its first track and after
// its last. xml:base applies to the element it is on and all within it. Into a plain list of
// entries (no list to carry them) only the locations are read.
class Xspf final : public XmlForm
{
public:
    Xspf(Output &out, XmlTokenizer &xml)
        : XmlForm(out, xml)
        , m_facts(out.sink() != nullptr)
    {
    }

    void startElement(QByteArrayView name, QByteArrayView attributes, bool empty) override;
    void endElement(QByteArrayView name) override;
    void finish() override;

private:
    enum class Field { None, Location, Title, Creator, Album, Duration, TrackNum, Other };

    QByteArray base() const { return m_bases.empty() ? QByteArray() : m_bases.back().second; }
    void endTrack();

    const bool m_facts;
    int m_depth = 0;
    std::vector<std::pair<int, QByteArray>> m_bases; // the depth each holds from, and the base
    bool m_inTrackList = false;
    bool m_inTrack = false;
    int m_trackDepth = 0;
    Field m_field = Field::None;
    qsizetype m_keptStart = 0;
    bool m_gotLocation = false;
    Text m_location;
    QByteArray m_locationBase;
    QByteArray m_joined;
    // The track's facts: views into the texts below.
    edit::EntryMetaView m_meta = [] {
        edit::EntryMetaView meta;
        meta.source = edit::MetaSource::Xspf;
        return meta;
    }();
    Text m_title, m_creator, m_album, m_number;
    QByteArray m_kept;
    edit::PlaylistMeta m_playlist;
    bool m_headerTaken = false;
};

void Xspf::startElement(QByteArrayView name, QByteArrayView attributes, bool empty)
{
    ++m_depth;
    if (const auto value = attribute(attributes, "xml:base"))
        m_bases.emplace_back(m_depth,
                             against(base(), trimmed(m_xml.value(*value)), m_joined).toByteArray());
    if (!m_inTrack) {
        if (equalsNoCase(name, "tracklist") && m_depth == 2) {
            m_inTrackList = true;
            // The text up to here is the playlist's own.
            if (m_facts && !m_headerTaken && !m_xml.overflowed()) {
                m_playlist.header = m_xml.captured().toByteArray();
                m_xml.dropCaptured(m_playlist.header.size());
            }
            m_headerTaken = true;
        } else if (equalsNoCase(name, "track") && m_inTrackList && m_depth == 3) {
            m_inTrack = true;
            m_trackDepth = m_depth;
            m_gotLocation = false;
            // Every field a track may carry, set afresh (no new view zeroed for each track).
            m_meta.known = 0;
            m_meta.title = m_meta.artist = m_meta.album = {};
            m_meta.durationMs = 0;
            m_meta.track = 0;
            m_meta.original = {};
            m_kept.truncate(0);
        } else if (m_facts && m_depth == 2 && !empty &&
                   (equalsNoCase(name, "title") || equalsNoCase(name, "creator"))) {
            m_field = equalsNoCase(name, "title") ? Field::Title : Field::Creator;
            m_xml.collectText(true);
        }
        return;
    }
    if (m_depth != m_trackDepth + 1)
        return;
    static constexpr struct
    {
        QByteArrayView name;
        Field field;
    } kRead[] = {{"location", Field::Location}, {"title", Field::Title},
                 {"creator", Field::Creator},   {"album", Field::Album},
                 {"duration", Field::Duration}, {"tracknum", Field::TrackNum}};
    m_field = Field::Other;
    for (const auto &read : kRead)
        if (equalsNoCase(name, read.name))
            m_field = read.field;
    if (m_field == Field::Location && m_gotLocation)
        m_field = Field::Other; // alternatives are kept, not read
    if (!m_facts && m_field != Field::Location) {
        m_field = Field::None;
        return;
    }
    if (m_field == Field::Other)
        m_keptStart = m_xml.capturedSize() - m_xml.tagSize();
    else
        m_xml.collectText(true);
}

void Xspf::endElement(QByteArrayView name)
{
    const int depth = m_depth--;
    const auto popBase = [&] {
        if (!m_bases.empty() && m_bases.back().first == depth)
            m_bases.pop_back();
    };
    if (!m_inTrack) {
        if (m_field == Field::Title || m_field == Field::Creator) {
            QByteArray text = trimmed(m_xml.value(m_xml.text())).toByteArray();
            (m_field == Field::Title ? m_playlist.title : m_playlist.creator) = std::move(text);
            m_xml.collectText(false);
            m_field = Field::None;
        } else if (equalsNoCase(name, "tracklist") && depth == 2) {
            m_inTrackList = false;
        }
        return popBase();
    }
    if (depth == m_trackDepth) {
        endTrack();
        return popBase();
    }
    if (depth != m_trackDepth + 1 || m_field == Field::None)
        return popBase();
    m_xml.collectText(false);
    bool ok = false;
    switch (m_field) {
    case Field::Location:
        m_gotLocation = true;
        m_location.read(m_xml, m_xml.text());
        m_locationBase = base();
        break;
    case Field::Title:
        m_title.read(m_xml, m_xml.text());
        m_meta.title = m_title.value;
        m_meta.known |= edit::EntryMetaView::Title;
        break;
    case Field::Creator:
        m_creator.read(m_xml, m_xml.text());
        m_meta.artist = m_creator.value;
        m_meta.known |= edit::EntryMetaView::Artist;
        break;
    case Field::Album:
        m_album.read(m_xml, m_xml.text());
        m_meta.album = m_album.value;
        m_meta.known |= edit::EntryMetaView::Album;
        break;
    case Field::Duration:
        m_number.read(m_xml, m_xml.text());
        if (const qint64 ms = m_number.value.toLongLong(&ok); ok && ms >= 0) {
            m_meta.durationMs = ms;
            m_meta.known |= edit::EntryMetaView::Duration;
        }
        break;
    case Field::TrackNum:
        m_number.read(m_xml, m_xml.text());
        if (const uint n = m_number.value.toUInt(&ok); ok) {
            m_meta.track = n;
            m_meta.known |= edit::EntryMetaView::Track;
        }
        break;
    case Field::Other:
        if (const QByteArrayView captured = m_xml.captured();
            !m_xml.overflowed() && m_keptStart >= 0 && m_keptStart <= captured.size()) {
            if (!m_kept.isEmpty())
                m_kept.append("\n      ");
            m_kept.append(captured.sliced(m_keptStart));
        }
        break;
    case Field::None:
        break;
    }
    m_field = Field::None;
    popBase();
}

void Xspf::endTrack()
{
    m_inTrack = false;
    m_field = Field::None;
    m_xml.collectText(false);
    // The track's text as it stands in the piece read (or as kept from the pieces before).
    const QByteArrayView captured = m_facts ? m_xml.captured() : QByteArrayView();
    if (m_gotLocation && m_facts) {
        m_meta.kept = m_kept;
        if (!m_xml.overflowed())
            m_meta.original = captured;
        m_meta.fromFile = m_meta.known;
        m_out.add(against(m_locationBase, m_location.value, m_joined), Kind::Uri, m_meta);
    } else if (m_gotLocation) {
        m_out.add(against(m_locationBase, m_location.value, m_joined), Kind::Uri);
    }
    if (m_facts)
        m_xml.dropCaptured(captured.size());
}

void Xspf::finish()
{
    edit::EntryList *list = m_out.sink();
    if (!list)
        return;
    if (!m_xml.overflowed() && m_headerTaken)
        m_playlist.footer = m_xml.captured().toByteArray();
    else
        m_playlist.header.clear(); // the file's text is not all known: written anew
    m_playlist.source = edit::MetaSource::Xspf;
    m_playlist.folder = m_out.folder();
    list->setPlaylistMeta(std::move(m_playlist));
}
} // namespace

std::unique_ptr<XmlForm> makeXspf(Output &out, XmlTokenizer &xml)
{
    return std::make_unique<Xspf>(out, xml);
}

} // namespace playlistimport::detail
