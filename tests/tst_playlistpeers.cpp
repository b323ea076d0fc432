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
// playlist reader of GNOME's players) lists an M3U8 and an XSPF, every entry in order.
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
};

namespace {

// Lists the entries totem-pl-parser finds in a playlist, each URI followed by a NUL byte.
const char kTotemLister[] = R"(
import sys, gi
gi.require_version('TotemPlParser', '1.0')
from gi.repository import TotemPlParser, Gio
parser = TotemPlParser.Parser()
found = []
parser.connect('entry-parsed', lambda p, uri, metadata: found.append(uri))
result = parser.parse(Gio.File.new_for_path(sys.argv[1]).get_uri(), False)
if result != TotemPlParser.ParserResult.SUCCESS:
    sys.exit('not parsed: %s' % result)
for uri in found:
    sys.stdout.buffer.write(uri.encode() + b'\0')
)";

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
        "list/plain.wav",         "list/with space.wav",    "list/R&B.wav",
        "list/#1 hit.wav",        "list/100% pure %41.wav", "list/Bj\xc3\xb6rk J\xc3\xb3ga.wav",
        "list/caf\xe9 \xff.wav",  "list/sub/a'b;c=d?.wav",  "elsewhere/out & about #2.wav",
        "elsewhere/\xe9t\xe9.wav"};
    for (const QByteArray &name : names) {
        const QByteArray path = m_base + '/' + name;
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
        QVERIFY2(fd >= 0, path.constData());
        QCOMPARE(::write(fd, media.constData(), size_t(media.size())), ssize_t(media.size()));
        ::close(fd);
        m_entries << path;
    }
}

void tst_PlaylistPeers::peers_data()
{
    QTest::addColumn<QString>("peer");
    QTest::addColumn<Format>("format");
    QTest::newRow("mpv plays M3U8") << "mpv" << Format::M3u8;
    QTest::newRow("totem-pl-parser lists M3U8") << "totem" << Format::M3u8;
    QTest::newRow("totem-pl-parser lists XSPF") << "totem" << Format::Xspf;
}

void tst_PlaylistPeers::peers()
{
    QFETCH(QString, peer);
    QFETCH(Format, format);
    const QString list =
        m_dir.filePath(format == Format::M3u8 ? "list/party.m3u8" : "list/party.xspf");
    QVERIFY(playlistfile::save(list, m_entries, format));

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
    } else {
        QVERIFY(run(python(), {"-c", kTotemLister, list}, out));
        for (const QByteArray &uri : out.split('\0')) {
            if (uri.isEmpty())
                continue;
            // A file:// URI, or for an absolute path in an M3U8 the path itself.
            QVERIFY2(uri.startsWith("file://") || uri.startsWith('/'), uri.constData());
            seen << (uri.startsWith('/') ? uri : QByteArray::fromPercentEncoding(uri.sliced(7)));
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
