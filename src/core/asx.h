#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace edit {
class EntryList;
}

// The playlist file: ASX version 3 text, one reference line per entry, CR LF line ends.
// Entries are the bytes of file paths and are copied unchanged both ways.
namespace asx {

// The title written for an entry: the text after its last "/" or "\", up to its first ".".
QByteArrayView entryTitle(QByteArrayView entry);

// The lines before the first entry, the five lines of entry number `number` (counted from 1)
// and the closing line, each with its CR LF.
QByteArray header();
void appendEntry(QByteArray &out, qsizetype number, QByteArrayView entry);
QByteArray footer();
// The whole file for `entries`.
QByteArray playlistText(const QList<QByteArray> &entries);

// Why `entry` cannot be written to the playlist text and read back unchanged (the text has no
// escapes): a short phrase for a message, such as "its name holds a double quote". Empty when it
// can be.
QString unwritableReason(QByteArrayView entry);

// The name a playlist is saved under for the filter chosen in the save dialog:
// 1 (playlist) appends ".asx" and 2 (text) ".txt" unless the name holds it anywhere, in small
// or capital letters; any other filter keeps the name.
QString savedName(const QString &name, int filterIndex);

// The reader: a lenient line scanner that only looks at the first line (the header) and at
// lines holding a reference. Fed with the file's bytes in pieces of any size:
// - every CR byte is dropped and a byte 26 ends the file;
// - a line longer than kMaxLine characters, or a first line other than the header (compared
//   without regard to the case of ASCII letters), stops the reading;
// - every line that holds "<REF HREF=" (any case) gives the text between the first two double
//   quotes of the line as an entry, empty with fewer than two quotes.
class Scanner
{
public:
    static constexpr qsizetype kMaxLine = 9999;

    // Returns false once the reading has stopped; more input is then ignored.
    bool feed(QByteArrayView chunk);
    // The end of the input: the last line counts even without a line feed.
    void finish();
    bool stopped() const { return m_stopped; }
    QList<QByteArray> &entries() { return m_entries; }
    // Entries go straight into `list` (kept by the caller) instead of entries().
    void setSink(edit::EntryList *list) { m_sink = list; }

private:
    void line(QByteArrayView text);
    // An entry in text that may be read up to `readable`.
    void add(QByteArrayView entry, const char *readable);
    void appendPartial(QByteArrayView text);
    // The whole lines of `data` (which starts a line). Returns where the unfinished last line
    // starts; `eof` is set to the position of a byte 26, -1 for none. The text is marked 64 bytes
    // at a time, and where it is plain (no CR but before an LF, no byte 26, an LF in every 4 KiB)
    // only the reference lines are looked at, found from the marks; elsewhere it is read line by
    // line.
    qsizetype lines(QByteArrayView data, qsizetype *eof);
    // Reads the lines of `data` that start from `from` (a line's start) up to `until`, one by
    // one; returns where the next line starts, the unfinished line's start or that of the line
    // that holds a byte 26 (whose place `eof` is set to).
    qsizetype linesOneByOne(QByteArrayView data, qsizetype from, qsizetype until, qsizetype *eof);

    QList<QByteArray> m_entries;
    edit::EntryList *m_sink = nullptr;
    QByteArray m_partial;
    bool m_first = true;
    bool m_stopped = false;
};

// The scanner looks at the text 64 bytes at a time with the processor's vector instructions: the
// instruction sets this processor has that it can use, best first ("avx512", "avx2", "sse2",
// and "portable", plain C++). It uses the best; useMarker picks another one (for tests, which
// read with each), false when there is no such set here.
QList<QByteArray> markers();
bool useMarker(QByteArrayView name);

// Scans a whole file's bytes at once.
QList<QByteArray> readEntries(QByteArrayView data);

} // namespace asx
