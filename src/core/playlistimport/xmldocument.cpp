#include "xmlforms.h"

namespace playlistimport::detail {

XmlDocument::XmlDocument(Output &out)
    : m_out(out)
{
    m_xml.setHandler(this);
}

XmlDocument::~XmlDocument() = default;

void XmlDocument::startElement(QByteArrayView name, QByteArrayView attributes, bool empty)
{
    if (m_reader)
        return m_reader->startElement(name, attributes, empty);
    if (equalsNoCase(name, "asx")) {
        m_form = Form::Asx;
        m_reader = makeAsx(m_out, m_xml);
    } else if (equalsNoCase(name, "playlist")) {
        m_form = Form::Xspf;
        m_reader = makeXspf(m_out, m_xml);
    } else if (equalsNoCase(name, "smil")) {
        m_form = Form::Wpl;
        m_reader = makeWpl(m_out, m_xml);
    } else {
        m_form = Form::NotAPlaylist;
        m_xml.stop();
        m_xml.setCapturing(false);
        return;
    }
    // XSPF keeps the file's text from its start; the others take what they keep from here.
    // Nothing is kept for a plain list of entries, which carries none of it.
    if (m_form != Form::Xspf || !m_out.sink())
        m_xml.setCapturing(false);
    m_reader->startElement(name, attributes, empty);
}

void XmlDocument::endElement(QByteArrayView name)
{
    if (m_reader)
        m_reader->endElement(name);
}

void XmlDocument::finish()
{
    if (m_reader)
        m_reader->finish();
    else if (m_form == Form::Undecided)
        m_form = Form::NotAPlaylist;
}

} // namespace playlistimport::detail
