#pragma once

#include "common.h"
#include "lineforms.h"
#include "xmltokenizer.h"

#include "core/playlistimport.h"

#include <memory>

// The XML forms: ASX, XSPF and WPL, each a reader of its own fed by one tokenizer; the root
// element chooses it.
namespace playlistimport::detail {

class XmlForm : public XmlHandler
{
public:
    XmlForm(Output &out, XmlTokenizer &xml)
        : m_out(out)
        , m_xml(xml)
    {
    }
    virtual void finish() {}

protected:
    Output &m_out;
    XmlTokenizer &m_xml;
};

// The form of root element `name` (Form::NotAPlaylist when it is none), and its reader.
std::unique_ptr<XmlForm> makeAsx(Output &out, XmlTokenizer &xml);
std::unique_ptr<XmlForm> makeXspf(Output &out, XmlTokenizer &xml);
std::unique_ptr<XmlForm> makeWpl(Output &out, XmlTokenizer &xml);

class XmlDocument final : public XmlHandler
{
public:
    explicit XmlDocument(Output &out);
    ~XmlDocument() override;

    void feed(QByteArrayView data) { m_xml.feed(data); }
    void finish();
    Form form() const { return m_form; }
    Verdict verdict() const
    {
        return m_form == Form::NotAPlaylist ? Verdict::NotAPlaylist : Verdict::Reading;
    }

    void startElement(QByteArrayView name, QByteArrayView attributes, bool empty) override;
    void endElement(QByteArrayView name) override;

private:
    Output &m_out;
    XmlTokenizer m_xml;
    Form m_form = Form::Undecided;
    std::unique_ptr<XmlForm> m_reader;
};

} // namespace playlistimport::detail
