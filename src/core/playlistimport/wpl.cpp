/*
 * Reads the playlist under a <smil> root, sending each <media> source to the output as it is met
 * and giving the title to the sink, if there is one, in finish().
 */
#include "xmlforms.h"

namespace playlistimport::detail {
namespace {

// WPL: a <smil> with <media src=...> entries, and the playlist's <title> in its <head>.
class Wpl final : public XmlForm
{
public:
    using XmlForm::XmlForm;

    void startElement(QByteArrayView name, QByteArrayView attributes, bool empty) override
    {
        // The tokenizer reports an end for an empty element too, which keeps this count balanced.
        ++m_depth;
        if (equalsNoCase(name, "media")) {
            if (const auto src = attribute(attributes, "src"))
                m_out.add(m_xml.value(*src), Kind::Path);
        } else if (equalsNoCase(name, "title") && m_depth == 3 && !empty) {
            // The root counts as depth 1, so depth 3 fits smil, head, title; a <title> nested
            // deeper is not taken.
            m_xml.collectText(true);
        }
    }
    void endElement(QByteArrayView) override
    {
        --m_depth;
        if (m_xml.collecting()) {
            m_title = trimmed(m_xml.value(m_xml.text())).toByteArray();
            m_xml.collectText(false);
        }
    }
    void finish() override
    {
        if (edit::EntryList *list = m_out.sink()) {
            edit::PlaylistMeta playlist;
            playlist.source = edit::MetaSource::Wpl;
            playlist.title = m_title;
            playlist.folder = m_out.folder();
            list->setPlaylistMeta(std::move(playlist));
        }
    }

private:
    int m_depth = 0;
    QByteArray m_title;
};

} // namespace

std::unique_ptr<XmlForm> makeWpl(Output &out, XmlTokenizer &xml)
{
    return std::make_unique<Wpl>(out, xml);
}

} // namespace playlistimport::detail
