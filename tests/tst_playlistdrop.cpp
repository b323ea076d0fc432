/*
 * Drops names on the main window's playlist as another program would and checks what the list
 * holds afterwards. Each test gets a fresh temporary folder of small files and a fresh set of
 * windows. The table-driven test calls the drop handler directly with a text/uri-list and a point,
 * then waits for the entries, the message and the undo step. The last test sends real drag and
 * drop events to the list, to check which formats it accepts.
 */
#include "app/windowset.h"
#include "main/velloren.h"
#include "widgets/browser.h"
#include "widgets/dialogs.h"
#include "widgets/listbox.h"

#include <QMimeData>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

using Entries = QList<QByteArray>;

// Names dropped on the playlist by other programs, as a text/uri-list.
class tst_PlaylistDrop : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void drop_data();
    void drop();
    void dropEvents();

private:
    // Looked up on each call, because init() makes new windows for every test and a stored pointer
    // would outlive them.
    TListBox *list() const { return frmVelloren->lstFiles; }
    QByteArray path(const QByteArray &name) const { return m_root + '/' + name; }
    // Nothing is percent-encoded, so this fits only names without special characters. The table
    // rows write their own escapes, such as %22 and %FF.
    QByteArray url(const QByteArray &name) const { return "file://" + path(name); }
    void file(const QByteArray &name, const QByteArray &data = {});
    QPoint pointOf(int row) const;
    std::unique_ptr<QTemporaryDir> m_dir;
    // The folder's path as bytes, without a slash at the end. It also replaces "@" in the table
    // rows.
    QByteArray m_root;
};

void tst_PlaylistDrop::file(const QByteArray &name, const QByteArray &data)
{
    // Only the folder part passes through a QString, so a file name that is not UTF-8 does no harm
    // here.
    QVERIFY(QDir().mkpath(QFileInfo(QFile::decodeName(path(name))).path()));
    // Opened by its bytes, since a QString cannot carry the name "\xff.mp3" unchanged.
    const int fd = ::open(path(name).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, data.constData(), size_t(data.size())), ssize_t(data.size()));
    ::close(fd);
}

void tst_PlaylistDrop::init()
{
    // Has to come before any drop, so that questions and messages are answered by script and
    // recorded instead of waiting for a person.
    dialogs::scriptAnswers(true);
    dialogs::clearRecord();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_root = QFile::encodeName(m_dir->path());
    for (const QByteArray name :
         {"a.mp3", "b.mp3", "notes.txt", "folder/z.mp3", "folder/c.mp3", "folder/readme.txt",
          "folder/sub/d.mp3", "quote\".mp3", "\xff.mp3"})
        file(name);
    file("list.m3u", "#EXTM3U\n/x/one.mp3\nhttp://h/two.mp3\n");
    file("broken.pls", "\x01\x02 no playlist here");
    QVERIFY(CreateWindowSet());
    // A dropped folder is searched with this mask, which is why folder/readme.txt appears in no
    // expected list.
    frmVelloren->FileListBox->SetMask(QStringLiteral("*.mp3"));
    frmVelloren->show();
}

void tst_PlaylistDrop::cleanup()
{
    // The windows go first, while the folder their entries name still exists.
    DestroyWindowSet();
    m_dir.reset();
}

QPoint tst_PlaylistDrop::pointOf(int row) const
{
    // Item views may put off their layout, so it is forced here. Otherwise the row's rectangle
    // could be out of date or empty.
    list()->doItemsLayout();
    return list()->visualRect(list()->model()->index(row, 0)).center();
}

void tst_PlaylistDrop::drop_data()
{
    QTest::addColumn<QByteArrayList>("dropped"); // "@" stands for the test's folder
    QTest::addColumn<int>("target");             // -1: the blank area
    QTest::addColumn<QByteArrayList>("after");
    QTest::addColumn<QStringList>("message"); // words the one message holds; empty: none
    QTest::newRow("files onto an entry, in order")
        << QByteArrayList{"file://@/b.mp3", "file://@/a.mp3"} << 1
        << QByteArrayList{"/p/A", "@/b.mp3", "@/a.mp3", "/p/B"} << QStringList();
    // Files directly in the folder come before those in its subfolders: z.mp3 precedes sub/d.mp3,
    // although "sub" sorts before "z".
    QTest::newRow("a folder: its media files by the list's mask, recursively, by name")
        << QByteArrayList{"file://@/folder"} << -1
        << QByteArrayList{"/p/A", "/p/B", "@/folder/c.mp3", "@/folder/z.mp3", "@/folder/sub/d.mp3"}
        << QStringList();
    // Row 0 as the target puts the block ahead of /p/A. The playlist file is replaced by its two
    // entries, and %FF becomes the single byte 0xFF.
    QTest::newRow("a playlist's entries, a URL, a name that is not UTF-8")
        << QByteArrayList{"file://@/list.m3u", "https://h/s.mp3", "file://@/%FF.mp3"} << 0
        << QByteArrayList{"/x/one.mp3", "http://h/two.mp3", "https://h/s.mp3", "@/\xff.mp3", "/p/A",
                          "/p/B"}
        << QStringList();
    QTest::newRow("a name the playlist cannot hold: told, the rest go in")
        << QByteArrayList{"file://@/quote%22.mp3", "file://@/a.mp3"} << -1
        << QByteArrayList{"/p/A", "/p/B", "@/a.mp3"} << QStringList{"cannot hold", "quote"};
    // Three names fail for three reasons, yet one message lists them all and a.mp3 still goes in.
    QTest::newRow("missing, not a playlist, another machine: told, the rest go in")
        << QByteArrayList{"file://@/gone.mp3", "file://@/broken.pls", "file://far/x.mp3",
                          "file://@/a.mp3"}
        << -1 << QByteArrayList{"/p/A", "/p/B", "@/a.mp3"}
        << QStringList{"gone.mp3: no such file", "broken.pls: not a playlist", "file://far/x.mp3"};
}

// Dropped names go in as one block at the drop row, after the drop has been answered.
void tst_PlaylistDrop::drop()
{
    QFETCH(QByteArrayList, dropped);
    QFETCH(int, target);
    QFETCH(QByteArrayList, after);
    QFETCH(QStringList, message);
    list()->Assign(Entries{"/p/A", "/p/B"}, -1);
    QByteArray uris;
    for (const QByteArray &d : std::as_const(dropped))
        uris += QByteArray(d).replace('@', m_root) + "\r\n";
    Entries expected;
    for (const QByteArray &a : std::as_const(after))
        expected << QByteArray(a).replace('@', m_root);
    // With two short rows in the list, a point three pixels above the bottom edge lies below them,
    // which means append.
    const QPoint p = target < 0 ? QPoint(20, list()->viewport()->height() - 3) : pointOf(target);
    frmVelloren->lstFilesDropUris(uris, p.x(), p.y());
    QCOMPARE(list()->Count(), 2); // nothing yet: the walk comes after the drop's answer
    QTRY_COMPARE(list()->Items(), expected);
    // The entries can arrive before the drop has finished, so the message is looked at only once
    // nothing is pending.
    QTRY_VERIFY(!frmVelloren->DropBusy());
    if (message.isEmpty()) {
        QVERIFY(dialogs::asked().isEmpty());
    } else {
        QCOMPARE(dialogs::asked().size(), 1);
        for (const QString &words : std::as_const(message))
            QVERIFY2(dialogs::asked()[0].text.contains(words),
                     qPrintable(dialogs::asked()[0].text));
    }
    // The drop is one change to undo.
    QCOMPARE(frmVelloren->Modified, expected.size() > 2);
    frmVelloren->UndoPlaylist();
    QCOMPARE(list()->Items(), (Entries{"/p/A", "/p/B"}));
}

// The list takes a text/uri-list from a drag it does not know, and nothing else from one.
void tst_PlaylistDrop::dropEvents()
{
    const auto offer = [this](const QString &format, const QByteArray &data) {
        QMimeData mime;
        mime.setData(format, data);
        const QPoint at(20, list()->viewport()->height() - 3);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(list()->viewport(), &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(list()->viewport(), &drop);
        // The drag offers both copy and move. The list must answer copy, since a move would let
        // the source remove its files.
        return drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
    };
    QVERIFY(!offer(QStringLiteral("text/plain"), url("a.mp3")));
    // The mime data is gone once offer() returns, so the list has to take the bytes during the
    // drop event. The entries may appear later, hence the wait below.
    QVERIFY(offer(QStringLiteral("text/uri-list"), url("a.mp3") + "\r\n" + url("b.mp3")));
    QTRY_COMPARE(list()->Items(), (Entries{path("a.mp3"), path("b.mp3")}));
}

QTEST_MAIN(tst_PlaylistDrop)
#include "tst_playlistdrop.moc"
