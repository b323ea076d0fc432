#include "app/windowset.h"
#include "main/velloren.h"
#include "playlistfiles.h"
#include "widgets/dialogs.h"
#include "widgets/listbox.h"

#include <QMenu>
#include <QSignalSpy>
#include <QtTest>

// What is known of the entries, through the main window: the sorts by it, Show Titles, the
// totals line as the list changes, an entry's tooltip.
class tst_PlaylistInfo : public QObject, public PlaylistWindowFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sorts_data();
    void sorts();
    void showTitles();
    void totalsFollowTheList();
    void toolTip();
    void readFromFiles();
};

namespace {

// Entries as "location|title|artist|album|track|seconds", empty fields not known.
edit::EntryList listOf(const QList<QByteArray> &rows)
{
    edit::EntryList list;
    for (const QByteArray &row : rows) {
        const QList<QByteArray> f = row.split('|');
        const auto field = [&](int i) { return f.size() > i ? f[i] : QByteArray(); };
        edit::EntryMeta meta;
        if (!field(1).isEmpty())
            meta.setTitle(field(1));
        if (!field(2).isEmpty())
            meta.setArtist(field(2));
        if (!field(3).isEmpty())
            meta.setAlbum(field(3));
        if (!field(4).isEmpty())
            meta.setTrack(field(4).toUInt());
        if (!field(5).isEmpty())
            meta.setDurationMs(field(5).toLongLong() * 1000);
        list.append(f[0], meta);
    }
    return list;
}

QAction *menuAction(const QString &text)
{
    frmVelloren->lstFilesContextMenu(QPoint(5, 5));
    for (QAction *a : frmVelloren->PlaylistMenu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

const QList<QByteArray> kRows = {
    "/m/0|Yesterday|The Beatles|Help!|13|125",
    "/m/1",
    "/m/2|Halo|Beyonc\xc3\xa9|I Am|2|261",
    "http://radio.example/3",
    "/m/4|help|The Beatles|Help!|1|138",
    "/m/5|Crazy|beyonce|I Am||236",
    "/m/6|Alone|||||",
};

} // namespace

void tst_PlaylistInfo::init()
{
    startWindows();
}

void tst_PlaylistInfo::cleanup()
{
    frmVelloren->PlaylistMenu->close();
    stopWindows();
}

void tst_PlaylistInfo::sorts_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<Entries>("after");
    QTest::newRow("title")
        << "Sort by Title"
        << Entries{"/m/6", "/m/5", "/m/2", "/m/4", "/m/0", "/m/1", "http://radio.example/3"};
    QTest::newRow("artist") << "Sort by Artist" << Entries{"/m/2", "/m/5", "/m/0",
                                                           "/m/4", "/m/1", "http://radio.example/3",
                                                           "/m/6"};
    QTest::newRow("album, then track")
        << "Sort by Album"
        << Entries{"/m/4", "/m/0", "/m/2", "/m/5", "/m/1", "http://radio.example/3", "/m/6"};
    QTest::newRow("duration") << "Sort by Duration"
                              << Entries{"/m/0", "/m/4", "/m/5",
                                         "/m/2", "/m/1", "http://radio.example/3",
                                         "/m/6"};
}

// Each sort from the menu: stable, unknown values last, one step to undo that brings the list
// back as it was, what each entry carries with it.
void tst_PlaylistInfo::sorts()
{
    QFETCH(QString, command);
    QFETCH(Entries, after);
    TListBox *list = frmVelloren->lstFiles;
    list->Assign(listOf(kRows), 2);
    frmVelloren->Modified = false;
    QAction *sort = menuAction(command);
    QVERIFY(sort);
    QVERIFY(sort->isEnabled());
    sort->trigger();
    QCOMPARE(list->Items(), after);
    QVERIFY(frmVelloren->Modified);
    // The current entry is followed; what an entry carries went with it.
    QCOMPARE(list->Item(list->ItemIndex()), QByteArray("/m/2"));
    const int halo = int(after.indexOf("/m/2"));
    QCOMPARE(list->Entries().meta(halo).title, QByteArray("Halo"));
    QCOMPARE(list->History().undoSteps(), 1);
    frmVelloren->UndoPlaylist();
    QCOMPARE(list->Items(), listOf(kRows).toList());
    QVERIFY(!list->CanUndo());
    // Sorting a sorted list changes nothing and records nothing.
    frmVelloren->RedoPlaylist();
    frmVelloren->Modified = false;
    menuAction(command)->trigger();
    QCOMPARE(list->Items(), after);
    QCOMPARE(list->History().undoSteps(), 1);
    QVERIFY(!frmVelloren->Modified);
}

void tst_PlaylistInfo::showTitles()
{
    TListBox *list = frmVelloren->lstFiles;
    list->Assign(listOf(kRows), 0);
    QAbstractItemModel *model = list->model();
    // Off at the start: the rows show their locations.
    QVERIFY(!frmVelloren->ShowTitles());
    QAction *titles = menuAction(QStringLiteral("Show Titles"));
    QVERIFY(titles && titles->isCheckable() && !titles->isChecked());
    QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("/m/0"));
    titles->trigger();
    QVERIFY(frmVelloren->ShowTitles());
    QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("The Beatles – Yesterday"));
    QCOMPARE(model->index(1, 0).data().toString(), QStringLiteral("/m/1"));
    QCOMPARE(model->index(2, 0).data().toString(), QStringLiteral("Beyoncé – Halo"));
    QCOMPARE(model->index(3, 0).data().toString(), QStringLiteral("http://radio.example/3"));
    QCOMPARE(model->index(6, 0).data().toString(), QStringLiteral("Alone"));
    QVERIFY(menuAction(QStringLiteral("Show Titles"))->isChecked());
    // The entries themselves are as they were: a save writes locations.
    QCOMPARE(list->Item(0), QByteArray("/m/0"));
    // Lengths show in either way.
    QCOMPARE(model->index(0, 0).data(TByteListModel::kLengthRole).toString(),
             QStringLiteral("2:05"));
    QVERIFY(model->index(1, 0).data(TByteListModel::kLengthRole).toString().isEmpty());
    menuAction(QStringLiteral("Show Titles"))->trigger();
    QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("/m/0"));
    // A new start begins with the locations again.
    stopWindows();
    startWindows();
    QVERIFY(!frmVelloren->ShowTitles());
}

// The totals follow every change of the list and of the selection: adds, removals, undo, a
// clear, moves; unknown lengths counted apart.
void tst_PlaylistInfo::totalsFollowTheList()
{
    TListBox *list = frmVelloren->lstFiles;
    QCOMPARE(frmVelloren->TotalsText(), QStringLiteral("0 entries"));
    list->Assign(listOf(kRows), 0); // 125 + 261 + 138 + 236 = 760 s known, 3 unknown
    QCOMPARE(frmVelloren->TotalsText(), QStringLiteral("7 entries · 0:12:40 + 3 unknown"));
    frmVelloren->AddToPlaylist(-1, {"/m/new.mp3"});
    QCOMPARE(frmVelloren->TotalsText(), QStringLiteral("8 entries · 0:12:40 + 4 unknown"));
    list->SetSelected(0, true);
    list->SetSelected(2, true);
    QCOMPARE(frmVelloren->TotalsText(),
             QStringLiteral("2 selected · 6:26 | 8 entries · 0:12:40 + 4 unknown"));
    list->SetSelected(1, true);
    QCOMPARE(frmVelloren->TotalsText(),
             QStringLiteral("3 selected · 6:26 + 1 unknown | 8 entries · 0:12:40 + 4 unknown"));
    QVERIFY(list->DeleteSelected());
    QCOMPARE(frmVelloren->TotalsText(), QStringLiteral("5 entries · 0:06:14 + 3 unknown"));
    frmVelloren->UndoPlaylist();
    QCOMPARE(frmVelloren->TotalsText(), QStringLiteral("8 entries · 0:12:40 + 4 unknown"));
    frmVelloren->btnRandomizeClick();
    QCOMPARE(frmVelloren->TotalsText(), QStringLiteral("8 entries · 0:12:40 + 4 unknown"));
    frmVelloren->btnSelectAllClick(); // the file list's, not the playlist's
    list->SetAllSelected(true);
    QCOMPARE(frmVelloren->TotalsText(),
             QStringLiteral("8 selected · 12:40 + 4 unknown | 8 entries · 0:12:40 + 4 unknown"));
    frmVelloren->btnClearClick();
    QCOMPARE(frmVelloren->TotalsText(), QStringLiteral("0 entries"));
    frmVelloren->UndoPlaylist();
    QCOMPARE(frmVelloren->TotalsText(), QStringLiteral("8 entries · 0:12:40 + 4 unknown"));
    // A whole list exchanged for one made beside it (a repair of many entries) that does not
    // carry one entry's length, and the exchange undone.
    int timed = 0;
    while (entrytotals::durationOf(list->Entries(), timed) < 0)
        ++timed;
    edit::EntryList other = list->Entries();
    other.replace(timed, "/m/moved");
    edit::EntryMeta lost = other.meta(timed);
    const qint64 lostMs = lost.durationMs;
    QVERIFY(lost.has(edit::EntryMeta::Field::Duration));
    lost.clear(edit::EntryMeta::Field::Duration);
    other.setMeta(timed, lost);
    const QString before = frmVelloren->TotalsText();
    QVERIFY(list->ReplaceEntries(std::move(other), timed, timed));
    entrytotals::Totals expected = entrytotals::of(list->Entries());
    QCOMPARE(expected.unknown, 5);
    QCOMPARE(frmVelloren->TotalsText(), entrytotals::entriesText(expected, QLocale()));
    QVERIFY(lostMs > 0);
    frmVelloren->UndoPlaylist();
    QCOMPARE(frmVelloren->TotalsText(), before);
    // Many runs removed at once.
    std::vector<bool> marked(8);
    for (int i = 0; i < 8; i += 2)
        marked[size_t(i)] = true;
    QVERIFY(list->DeleteMarked(marked));
    QCOMPARE(frmVelloren->TotalsText(),
             entrytotals::entriesText(entrytotals::of(list->Entries()), QLocale()));
}

void tst_PlaylistInfo::toolTip()
{
    const QString file = path(QStringLiteral("song.flac"));
    write(file, QByteArray(2048, 'x'));
    frmVelloren->lstFiles->Assign(
        listOf({QFile::encodeName(file) + "|Halo|Beyonc\xc3\xa9|I Am|2|261", "http://h/<live>"}),
        0);
    // What the entry holds shows at once; the file's size once the tag reader's thread looked.
    QVERIFY(!frmVelloren->EntryToolTip(0).contains(QStringLiteral("Size:")));
    QSignalSpy looked(frmVelloren, &TfrmVelloren::EntryFileLooked);
    frmVelloren->LookAtEntryFile(0);
    QTRY_COMPARE(looked.size(), 1);
    QCOMPARE(looked[0][0].toInt(), 0);
    const QString tip = frmVelloren->EntryToolTip(0);
    for (const QString &part :
         {QStringLiteral("<b>Title:</b> Halo"), QStringLiteral("<b>Artist:</b> Beyoncé"),
          QStringLiteral("<b>Album:</b> I Am"), QStringLiteral("<b>Duration:</b> 4:21"),
          QStringLiteral("<b>Size:</b> 2"), file})
        QVERIFY2(tip.contains(part), qPrintable(tip));
    // A URL: no size, its text escaped.
    const QString url = frmVelloren->EntryToolTip(1);
    QVERIFY(url.contains(QStringLiteral("http://h/&lt;live&gt;")));
    QVERIFY(!url.contains(QStringLiteral("Size:")));
    QVERIFY(!url.contains(QStringLiteral("Title:")));
    QVERIFY(frmVelloren->EntryToolTip(5).isEmpty());
}

// Entries of media files: what their reading finds shows in the rows, the totals, the tooltip,
// and the sorts use it.
void tst_PlaylistInfo::readFromFiles()
{
    const QString media = qEnvironmentVariable("VELLOREN_TEST_MEDIA") + QStringLiteral("/tags/");
    const QByteArray flac = QFile::encodeName(media + QStringLiteral("tagged.flac"));
    const QByteArray mp3 = QFile::encodeName(media + QStringLiteral("tagged.mp3"));
    const QByteArray untagged = QFile::encodeName(media + QStringLiteral("untagged.mp3"));
    QVERIFY(QFile::exists(QFile::decodeName(flac)));
    frmVelloren->AddToPlaylist(-1, {untagged, "http://radio.example/x", mp3, flac});
    QTRY_VERIFY(!frmVelloren->TagReadingBusy());
    TListBox *list = frmVelloren->lstFiles;
    // Three files of 1.5 s each; the stream's length is not known.
    QTRY_COMPARE(frmVelloren->TotalsText(), QStringLiteral("4 entries · 0:00:05 + 1 unknown"));
    QCOMPARE(list->model()->index(3, 0).data(TByteListModel::kLengthRole).toString(),
             QStringLiteral("0:02"));
    QVERIFY(list->model()->index(1, 0).data(TByteListModel::kLengthRole).toString().isEmpty());
    QSignalSpy looked(frmVelloren, &TfrmVelloren::EntryFileLooked);
    frmVelloren->LookAtEntryFile(3);
    QTRY_COMPARE(looked.size(), 1);
    const QString tip = frmVelloren->EntryToolTip(3);
    for (const QString &part : {QStringLiteral("<b>Title:</b> Title of tagged.flac"),
                                QStringLiteral("<b>Artist:</b> Ärtist tagged.flac"),
                                QStringLiteral("<b>Format:</b> FLAC")})
        QVERIFY2(tip.contains(part), qPrintable(tip));
    frmVelloren->SortByTitle();
    QCOMPARE(list->Items(), (Entries{flac, mp3, untagged, "http://radio.example/x"}));
    frmVelloren->SetShowTitles(true);
    QCOMPARE(list->model()->index(0, 0).data().toString(),
             QStringLiteral("Ärtist tagged.flac – Title of tagged.flac"));
    QCOMPARE(list->model()->index(2, 0).data().toString(), QFile::decodeName(untagged));
}

QTEST_MAIN(tst_PlaylistInfo)
#include "tst_playlistinfo.moc"
