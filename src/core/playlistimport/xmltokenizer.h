#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringDecoder>

#include <optional>

// The XML forms' tokenizer: fed in pieces of any size, it tells its handler of each element's
// start and end (names without their prefix), collects an element's text when asked, and keeps
// the raw bytes read when asked, so a form can keep elements it does not read as they are.
namespace playlistimport::detail {

class XmlHandler
{
public:
    virtual ~XmlHandler() = default;
    virtual void startElement(QByteArrayView name, QByteArrayView attributes, bool empty) = 0;
    virtual void endElement(QByteArrayView name) = 0;
};

// The local name of an element: "xspf:Location" -> "Location".
QByteArrayView localName(QByteArrayView name);
// The raw value of attribute `lowerName` in the text after an element's name: any letter case,
// blanks around "=", double, single or no quotes.
std::optional<QByteArrayView> attribute(QByteArrayView text, QByteArrayView lowerName);

class XmlTokenizer
{
public:
    static constexpr qsizetype kMaxTag = 64 * 1024;
    static constexpr qsizetype kMaxText = 64 * 1024;
    // Bytes kept at most while capturing; past them the capture is given up (overflowed()).
    static constexpr qsizetype kMaxCapture = 4 << 20;

    void setHandler(XmlHandler *handler) { m_handler = handler; }
    void feed(QByteArrayView data);
    // No more events: the rest of the input is not looked at.
    void stop() { m_stopped = true; }
    bool stopped() const { return m_stopped; }

    // The text of the elements read from now on, CDATA included, references as written.
    void collectText(bool on)
    {
        m_wantText = on;
        if (on)
            m_text.truncate(0);
    }
    bool collecting() const { return m_wantText; }
    const QByteArray &text() const { return m_text; }
    // A value or text as UTF-8: read in the declared encoding, references replaced.
    QByteArray value(QByteArrayView raw) const;
    // The same, appended to `out` (a buffer kept from one entry to the next).
    void appendValue(QByteArray &out, QByteArrayView raw) const;

    // Keeps the raw bytes read from the start of the tag just read on (or from the start, when
    // called before any), until turned off. The bytes of the piece being read are not copied:
    // only what a piece leaves kept at its end is.
    void setCapturing(bool on);
    bool capturing() const { return m_capturing; }
    // The bytes kept, up to the end of the tag just read (or the end of the input): valid until
    // the next call that reads or changes what is kept.
    QByteArrayView captured();
    // How many bytes captured() would give.
    qsizetype capturedSize();
    // Forgets the first `count` bytes kept.
    void dropCaptured(qsizetype count);
    bool overflowed() const { return m_overflow; }
    // The raw size of the tag just read, its "<" and ">" included.
    qsizetype tagSize() const { return m_tagSize; }

private:
    enum class State { Text, TagStart, Tag, Bang, Declaration, Comment, Cdata, Pi };

    void tag(QByteArrayView body);
    void processing(QByteArrayView body);
    // Gives up the capture when it holds more than kMaxCapture bytes up to `upTo`; false then.
    bool captureFits(const char *upTo);
    // Copies the bytes of the piece kept up to `upTo` into m_capture.
    void flushCapture(const char *upTo);

    XmlHandler *m_handler = nullptr;
    bool m_stopped = false;
    bool m_sawElement = false;
    State m_state = State::Text;
    QByteArray m_tag;
    QByteArray m_text;
    char m_quote = 0;
    bool m_afterEquals = false;
    int m_run = 0; // dashes of a comment's end, brackets of a CDATA end
    mutable std::optional<QStringDecoder> m_decoder;
    bool m_western = false;
    bool m_wantText = false;

    // The prolog is kept until the root element's form says whether it wants the rest.
    bool m_capturing = true;
    bool m_overflow = false;
    QByteArray m_capture;         // what is kept of the pieces before
    const char *m_mark = nullptr; // bytes of the piece from here on are kept, not in m_capture
    const char *m_pieceStart = nullptr;
    const char *m_pieceEnd = nullptr;
    const char *m_at = nullptr; // where the reading stands in the piece, at an event
    qsizetype m_tagSize = 0;
    QByteArrayView m_rawTag; // the tag just read, between its "<" and ">"
};

} // namespace playlistimport::detail
