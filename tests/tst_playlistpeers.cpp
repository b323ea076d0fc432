#include "core/entrylist.h"
#include "core/playlistwrite.h"
#include "platform/playlistfile.h"
#include "testmedia.h"

#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using Entries = QList<QByteArray>;
using playlistwrite::Format;

Q_DECLARE_METATYPE(playlistwrite::Format)

// The players on Linux read what Velloren writes: mpv plays an M3U8, totem-pl-parser (the
// playlist reader of GNOME's players) lists an M3U8, an XSPF and a PLS, every entry in order
// with its title (and its duration where the format has one it reads), and libvlc lists an
// M3U8 with names that a plain line would not give it ("#", "%41", a ":").
class tst_PlaylistPeers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void peers_data();
    void peers();
    void cleanupTestCase();

private:
    QTemporaryDir m_dir;
    QByteArray m_base;
    Entries m_entries;
    edit::EntryList m_list; // the same entries, each with a title and a duration
};

namespace {

// Lists the entries totem-pl-parser finds in a playlist: for each its URI, title, duration (in
// seconds) and duration in milliseconds, each followed by a NUL byte.
const char kTotemLister[] = R"(
import sys, gi
gi.require_version('TotemPlParser', '1.0')
from gi.repository import TotemPlParser, Gio
parser = TotemPlParser.Parser()
found = []
parser.connect('entry-parsed', lambda p, uri, metadata: found.append((uri, dict(metadata))))
result = parser.parse(Gio.File.new_for_path(sys.argv[1]).get_uri(), False)
if result != TotemPlParser.ParserResult.SUCCESS:
    sys.exit('not parsed: %s' % result)
for uri, md in found:
    for field in (uri, md.get('title', ''), md.get('duration', ''), md.get('duration-ms', '')):
        sys.stdout.buffer.write(field.encode() + b'\0')
)";

QByteArray titleOf(qsizetype k)
{
    return "Song " + QByteArray::number(k) + " \xc3\xa9";
}

qint64 msOf(qsizetype k)
{
    return (k + 1) * 61500;
}

QString python()
{
    // The system's Python, which has the GObject bindings.
    const QString system = QStringLiteral("/usr/bin/python3");
    return QFileInfo::exists(system) ? system : QStandardPaths::findExecutable("python3");
}

bool run(const QString &program, const QStringList &args, QByteArray &out)
{
    QProcess p;
    p.setWorkingDirectory(QStringLiteral("/"));
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning() << program << args << p.readAllStandardError();
        return false;
    }
    out = p.readAllStandardOutput();
    return true;
}

// Device and inode: the same file whatever way its path was spelt.
QPair<quint64, quint64> identity(const QByteArray &path)
{
    struct stat st;
    if (::stat(path.constData(), &st) != 0)
        return {0, 0};
    return {quint64(st.st_dev), quint64(st.st_ino)};
}

} // namespace

void tst_PlaylistPeers::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_base = QFile::encodeName(m_dir.path());
    QVERIFY(QDir(m_dir.path()).mkpath("list/sub"));
    QVERIFY(QDir(m_dir.path()).mkpath("elsewhere"));
    QFile source(TestMedia::clip(QStringLiteral("blip.wav")));
    QVERIFY2(source.open(QIODevice::ReadOnly), qPrintable(source.fileName()));
    const QByteArray media = source.readAll();
    // Each a file of its own, so that every entry is told apart by its inode.
    const Entries names = {
        "list/plain.wav",          "list/with space.wav",    "list/R&B.wav",
        "list/#1 hit.wav",         "list/100% pure %41.wav", "list/Bj\xc3\xb6rk J\xc3\xb3ga.wav",
        "list/caf\xe9 \xff.wav",   "list/sub/a'b;c=d?.wav",  "elsewhere/out & about #2.wav",
        "elsewhere/\xe9t\xe9.wav", "list/10:30 live.wav",    "list/sub/%41%42.wav"};
    for (const QByteArray &name : names) {
        const QByteArray path = m_base + '/' + name;
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
        QVERIFY2(fd >= 0, path.constData());
        QCOMPARE(::write(fd, media.constData(), size_t(media.size())), ssize_t(media.size()));
        ::close(fd);
        m_entries << path;
        edit::EntryMeta meta;
        meta.setTitle(titleOf(m_list.size()));
        meta.setDurationMs(msOf(m_list.size()));
        m_list.append(path, meta);
    }
}

void tst_PlaylistPeers::peers_data()
{
    QTest::addColumn<QString>("peer");
    QTest::addColumn<Format>("format");
    QTest::newRow("mpv plays M3U8") << "mpv" << Format::M3u8;
    QTest::newRow("totem-pl-parser lists M3U8") << "totem" << Format::M3u8;
    QTest::newRow("totem-pl-parser lists XSPF") << "totem" << Format::Xspf;
    QTest::newRow("totem-pl-parser lists PLS") << "totem" << Format::Pls;
    QTest::newRow("libvlc lists M3U8") << "vlc" << Format::M3u8;
}

void tst_PlaylistPeers::peers()
{
    QFETCH(QString, peer);
    QFETCH(Format, format);
    const QString list = m_dir.filePath(format == Format::M3u8   ? "list/party.m3u8"
                                        : format == Format::Xspf ? "list/party.xspf"
                                                                 : "list/party.pls");
    QVERIFY(playlistfile::save(list, m_list, format));

    QByteArray out;
    QList<QByteArray> seen;
    if (peer == "mpv") {
        // One line per file once it is open and playing; the name as mpv opened it.
        QVERIFY(run("mpv",
                    {"--no-config", "--playlist=" + list, "--vo=null", "--ao=null", "--untimed",
                     "--ao-null-untimed", "--msg-level=all=no,term-msg=info",
                     "--term-playing-msg=PLAYED ${stream-open-filename}"},
                    out));
        for (const QByteArray &line : out.split('\n'))
            if (line.startsWith("PLAYED "))
                seen << line.sliced(7);
    } else if (peer == "vlc") {
        QVERIFY(run(QStringLiteral(VLC_LISTER), {list}, out));
        for (const QByteArray &mrl : out.split('\0')) {
            if (mrl.isEmpty())
                continue;
            QVERIFY2(mrl.startsWith("file://"), mrl.constData());
            seen << QByteArray::fromPercentEncoding(mrl.sliced(7));
        }
    } else {
        QVERIFY(run(python(), {"-c", kTotemLister, list}, out));
        QByteArrayList fields = out.split('\0');
        fields.removeLast(); // after the last NUL
        QCOMPARE(fields.size() % 4, 0);
        for (qsizetype i = 0; i + 3 < fields.size(); i += 4) {
            const QByteArray &uri = fields[i];
            // A file:// URI, or for an absolute path in an M3U8 or PLS the path itself.
            QVERIFY2(uri.startsWith("file://") || uri.startsWith('/'), uri.constData());
            seen << (uri.startsWith('/') ? uri : QByteArray::fromPercentEncoding(uri.sliced(7)));
            // Its title and, where totem reads one from the format, its duration.
            const qsizetype k = i / 4;
            QCOMPARE(fields[i + 1], titleOf(k));
            if (format == Format::Pls)
                QCOMPARE(fields[i + 2], QByteArray::number((msOf(k) + 500) / 1000));
            if (format == Format::Xspf)
                QCOMPARE(fields[i + 3], QByteArray::number(msOf(k)));
        }
    }
    QList<QPair<quint64, quint64>> expected, got;
    for (const QByteArray &e : m_entries)
        expected << identity(e);
    for (const QByteArray &s : seen)
        got << identity(s);
    if (got != expected)
        qWarning() << "the peer saw" << seen;
    QCOMPARE(got, expected);
}

// Names that are not UTF-8 go by their bytes: Qt's names cannot hold them.
void tst_PlaylistPeers::cleanupTestCase()
{
    for (const QByteArray &path : std::as_const(m_entries))
        ::unlink(path.constData());
}

QTEST_GUILESS_MAIN(tst_PlaylistPeers)
#include "tst_playlistpeers.moc"
