#pragma once

#include "common.h"

#include "core/playlistimport.h"

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

// The line forms: M3U (and M3U8), PLS and [Reference]. The lines are cut here, with their line
// ends, and handed to the reader of the form the first lines show.
namespace playlistimport::detail {

// What a form found out about the input.
enum class Verdict { Reading, NotAPlaylist, Stream };

// One form's reader. A line comes as `text`, without its line end, and `raw`, with it ("\n",
// "\r\n" or "\r"; none for a last line without one). `stable`: `raw` lies in the piece being
// read and stays valid until pieceEnds(); otherwise only during the call.
class LineForm
{
public:
    virtual ~LineForm() = default;
    virtual void line(QByteArrayView text, QByteArrayView raw, bool stable) = 0;
    // A line longer than Reader::kMaxLine, left out.
    virtual void lineTooLong() {}
    virtual void pieceEnds() {}
    virtual void finish() {}
    Verdict verdict() const { return m_verdict; }

protected:
    Verdict m_verdict = Verdict::Reading;
};

std::unique_ptr<LineForm> makeM3u(Output &out, bool byteOrderMark);
// PLS ("[playlist]", FileN=) or the [Reference] form (RefN=).
std::unique_ptr<LineForm> makeNumbered(Output &out, bool pls, bool byteOrderMark = false);

// Cuts the input into lines and feeds them to the form the first ones show.
class LineDocument
{
public:
    LineDocument(Output &out, bool byteOrderMark);
    ~LineDocument();

    void feed(QByteArrayView data);
    void finish();
    Form form() const { return m_form; }
    Verdict verdict() const
    {
        if (m_form == Form::NotAPlaylist)
            return Verdict::NotAPlaylist;
        return m_reader ? m_reader->verdict() : Verdict::Reading;
    }
    qsizetype skippedLines() const { return m_skipped; }

private:
    void line(QByteArrayView text, QByteArrayView raw, bool stable);
    void decide(QByteArrayView text);
    void tooLong();

    Output &m_out;
    bool m_byteOrderMark;
    Form m_form = Form::Undecided;
    std::unique_ptr<LineForm> m_reader;
    // Lines before the form is known (a MIME type or a comment before "[playlist]").
    QList<QByteArray> m_held;
    QByteArray m_line; // a line begun in an earlier piece
    bool m_lineTooLong = false;
    bool m_crEnded = false; // the last piece ended in a CR that ends m_line
    qsizetype m_skipped = 0;
};

} // namespace playlistimport::detail
