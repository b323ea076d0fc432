#include "app/windowset.h"
#include "core/relocate.h"
#include "main/velloren.h"
#include "playlistfiles.h"
#include "widgets/dialogs.h"
#include "widgets/listbox.h"

#include <QDir>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QtTest>

#include <thread>

// Find Missing Files and Replace Folder, through the main window: what they ask, what they
// change, and their undo.
class tst_Repair : public QObject, public PlaylistWindowFixture
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void menu();
    void findMissing();
    void findMissingKeepsWhatEntriesCarry();
    void findMissingMany();
    void findMissingCancelledAtSummary();
    void findMissingSummaryBounded();
    void findMissingStartFolder();
    void findMissingCancelledWhileListing();
    void replaceFolder_data();
    void replaceFolder();
    void replaceFolderCancelled();
};

namespace {

// One call of chooseFolder, kept so that a test can check the title and the folder the chooser was
// to open at.
struct Asked
{
    QString caption;
    QString start;
};
QList<Asked> folderRequests;
QString folderAnswer;
QStringList textOffers;
QString textAnswer;
bool textAccepted = true;

// An empty folderAnswer plays the user closing the chooser without a choice.
QString chooseFolder(QWidget *, const QString &caption, const QString &start)
{
    folderRequests.append({caption, start});
    return folderAnswer;
}

bool askText(QWidget *, const QString &, const QString &, QString *text)
{
    // The text goes both ways: on entry it holds what the window offers. It is recorded first
    // because the next line overwrites it with the answer.
    textOffers.append(*text);
    *text = textAnswer;
    // The answer is filled in even when this is false, so only the return value tells the window
    // that the user backed out.
    return textAccepted;
}

// A listing that goes on until it is cancelled.
relocate::Tree listUntilCancelled(const QByteArray &root, const std::atomic<bool> *cancel,
                                  std::atomic<qsizetype> *found)
{
    // Needs a cancel flag that is not null, and must not run on the thread whose event loop is to
    // set it, or it would wait forever.
    while (!cancel->load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The flag is set by now, so the real listing returns at once with a tree marked as cancelled,
    // just as a listing broken off midway would be marked.
    return relocate::Tree::list(root, cancel, found);
}

// Calls the handler directly instead of sending a mouse event. The menu is still open on return,
// so the caller closes it before going on.
QMenu *openMenu()
{
    frmVelloren->lstFilesContextMenu(QPoint(5, 5));
    return frmVelloren->PlaylistMenu;
}

// Compares the whole text, dots included, and returns nullptr if no action has it.
QAction *menuAction(QMenu *menu, const QString &text)
{
    for (QAction *a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

} // namespace

// These two stay in place for the whole run. ListTree is set in init() instead, because one test
// swaps it.
void tst_Repair::initTestCase()
{
    TfrmVelloren::ChooseRepairFolder = chooseFolder;
    TfrmVelloren::AskText = askText;
}

void tst_Repair::init()
{
    startWindows();
    folderRequests.clear();
    folderAnswer.clear();
    textOffers.clear();
    textAnswer.clear();
    textAccepted = true;
    // Puts the real listing back after findMissingCancelledWhileListing, whose replacement would
    // keep any later search waiting for a cancel.
    TfrmVelloren::ListTree = relocate::Tree::list;
    // Each file is written with its own relative path as contents. The two called 01 Intro.mp3
    // thus have 32 and 31 bytes, so they cannot pass for copies of one file when an entry fits
    // both.
    for (const char *name : {"new/Music/Ann/Green/01 Intro.mp3", "new/Music/Ann/Blue/01 Intro.mp3",
                             "new/Music/Bob/02 Song.mp3", "here.mp3"}) {
        QVERIFY(QDir().mkpath(QFileInfo(path(QLatin1String(name))).absolutePath()));
        write(path(QLatin1String(name)), name);
    }
}

void tst_Repair::cleanup()
{
    stopWindows();
}

// Follows the enabled state of the menu actions from a list with nothing missing, through a
// repair, to a list that is whole again.
void tst_Repair::menu()
{
    const QByteArray here = QFile::encodeName(path("here.mp3"));
    setPlaylist({here, "http://host/gone.mp3"});
    // Whether entries exist is found out in the background. The menu is opened only after that has
    // finished, or its state would depend on timing.
    QTRY_VERIFY(!frmVelloren->MissingCheckBusy());
    QMenu *menu = openMenu();
    QVERIFY(menuAction(menu, "Find Missing Files..."));
    // Every file is there (a URL is never missing): nothing to look for.
    QVERIFY(!menuAction(menu, "Find Missing Files...")->isEnabled());
    QVERIFY(menuAction(menu, "Replace Folder...")->isEnabled());
    menu->close();
    // Only the file name and its folder Bob fit the tree, which is enough to find the one
    // candidate.
    setPlaylist({here, "/media/olddisk/Music/Bob/02 Song.mp3"});
    QTRY_VERIFY(frmVelloren->AnyEntryMissing());
    menu = openMenu();
    QAction *find = menuAction(menu, "Find Missing Files...");
    QVERIFY(find->isEnabled());
    folderAnswer = path("new/Music");
    // The summary is asked while trigger() is still running, so the answer has to be waiting
    // beforehand.
    dialogs::answerNext(IDOK);
    find->trigger();
    QCOMPARE(folderRequests.size(), 1);
    QCOMPARE(folderRequests[0].caption, QStringLiteral("Find Missing Files"));
    QCOMPARE(frmVelloren->lstFiles->Items(),
             (Entries{here, QFile::encodeName(path("new/Music/Bob/02 Song.mp3"))}));
    menu->close();
    // The entry's new path is looked at again: it exists, so nothing is missing now.
    QTRY_VERIFY(!frmVelloren->AnyEntryMissing());
    // The menu is opened afresh, since its actions are checked as they stand on opening.
    menu = openMenu();
    QVERIFY(!menuAction(menu, "Find Missing Files...")->isEnabled());
    menu->close();
}

// Covers each kind of entry in one list: a Windows path, a file that exists, a URL, one that can
// be found, one that is nowhere and one that fits two files.
void tst_Repair::findMissing()
{
    const QByteArray here = QFile::encodeName(path("here.mp3"));
    const QByteArray music = QFile::encodeName(path("new/Music"));
    // Four of the six count as missing, as here.mp3 exists and the URL is not looked for. The Cid
    // entry shares only its file name with both Green and Blue, which makes it ambiguous.
    const Entries before{"C:\\Users\\Pat\\Music\\Ann\\Green\\01 Intro.mp3",
                         here,
                         "http://host/Music/Bob/02 Song.mp3",
                         "/media/olddisk/Music/Bob/02 Song.mp3",
                         "/media/olddisk/Music/Gone.mp3",
                         "/media/olddisk/Music/Cid/01 Intro.mp3"};
    const Entries after{
        music + "/Ann/Green/01 Intro.mp3",   here,
        "http://host/Music/Bob/02 Song.mp3", music + "/Bob/02 Song.mp3",
        "/media/olddisk/Music/Gone.mp3",     "/media/olddisk/Music/Cid/01 Intro.mp3"};
    setPlaylist(before);
    // Cleared after the list is filled, so that a later true can only come from the command.
    frmVelloren->Modified = false;
    folderAnswer = path("new/Music");
    dialogs::answerNext(IDOK);
    frmVelloren->FindMissingFiles();
    QCOMPARE(dialogs::asked().size(), 1);
    const dialogs::Question summary = dialogs::asked().front();
    QCOMPARE(summary.caption, QStringLiteral("Find Missing Files"));
    // With something found the summary is also the request to go ahead, hence a Cancel button.
    QCOMPARE(summary.flags, unsigned(MB_OKCANCEL));
    QCOMPARE(summary.text, QStringLiteral("Found 2 of 4 missing files\n\n"
                                          "Not found:\n/media/olddisk/Music/Gone.mp3\n\n"
                                          "Ambiguous (more than one file fits equally well):\n"
                                          "/media/olddisk/Music/Cid/01 Intro.mp3"));
    QCOMPARE(frmVelloren->lstFiles->Items(), after);
    QVERIFY(frmVelloren->Modified);
    QVERIFY(saveShown());
    // One step back and forth.
    frmVelloren->UndoPlaylist();
    QCOMPARE(frmVelloren->lstFiles->Items(), before);
    QVERIFY(!frmVelloren->Modified);
    QVERIFY(!frmVelloren->lstFiles->CanUndo());
    frmVelloren->RedoPlaylist();
    QCOMPARE(frmVelloren->lstFiles->Items(), after);
    QVERIFY(frmVelloren->Modified);
    // Nothing is left to find: the entries found are there now.
    dialogs::clearRecord();
    frmVelloren->FindMissingFiles();
    QCOMPARE(dialogs::asked().size(), 1);
    QVERIFY(dialogs::asked()[0].text.startsWith("Found 0 of 2 missing files"));
    // With nothing found there is no change to confirm, so the box has only an OK button.
    QCOMPARE(dialogs::asked()[0].flags, unsigned(MB_OK));
    QCOMPARE(frmVelloren->lstFiles->Items(), after);
}

// Repairing an entry replaces its path and nothing else: title, duration, source and the extra
// playlist text must stay with it, through undo as well.
void tst_Repair::findMissingKeepsWhatEntriesCarry()
{
    edit::EntryMeta meta;
    meta.setTitle("Intro");
    meta.setArtist("Ann");
    meta.setDurationMs(61000);
    meta.source = edit::MetaSource::M3u;
    meta.attributes = " group-title=\"Green\"";
    meta.kept = "#EXTGRP:Green\n";
    edit::EntryList entries;
    entries.append("/media/olddisk/Music/Ann/Green/01 Intro.mp3", meta);
    // Has no metadata on purpose, to see that the repair does not create any for it.
    entries.append("/media/olddisk/Music/Bob/02 Song.mp3");
    // Assigns the list directly because setPlaylist is given bare paths here and could not bring
    // the metadata along.
    frmVelloren->lstFiles->Assign(std::move(entries), 0);
    folderAnswer = path("new/Music");
    dialogs::answerNext(IDOK);
    frmVelloren->FindMissingFiles();
    const edit::EntryList &now = frmVelloren->lstFiles->Entries();
    QCOMPARE(now.toList(), (Entries{QFile::encodeName(path("new/Music/Ann/Green/01 Intro.mp3")),
                                    QFile::encodeName(path("new/Music/Bob/02 Song.mp3"))}));
    QCOMPARE(now.meta(0), meta);
    QVERIFY(!now.hasMeta(1));
    frmVelloren->UndoPlaylist();
    QCOMPARE(now.at(0), QByteArrayView("/media/olddisk/Music/Ann/Green/01 Intro.mp3"));
    // Undo must bring back the old path with the metadata still attached to the same row.
    QCOMPARE(now.meta(0), meta);
}

void tst_Repair::findMissingMany()
{
    // Enough entries for the change to be made to a whole list beside the playlist.
    constexpr int kCount = 3000;
    edit::EntryList entries;
    Entries after;
    const QByteArray music = QFile::encodeName(path("new/Music"));
    // Spreads the songs over 30 albums. The number in each song's name makes it unique, so a file
    // is found by its name alone.
    for (int i = 0; i < kCount; ++i) {
        const QByteArray tail =
            "Album " + QByteArray::number(i % 30) + "/Song " + QByteArray::number(i) + ".mp3";
        // Holds for 7, 107 and so on up to 2907: 30 entries without a file, which leaves 2970 to
        // be found.
        if (i % 100 == 7) { // nowhere in the tree
            entries.append("/old/Music/" + tail);
            after << "/old/Music/" + tail;
            continue;
        }
        QVERIFY(QDir().mkpath(QFile::decodeName(music + "/Album " + QByteArray::number(i % 30))));
        write(QFile::decodeName(music + '/' + tail), "x");
        edit::EntryMeta meta;
        meta.setTitle("Song " + QByteArray::number(i));
        meta.setDurationMs(1000 * i);
        // Only odd rows carry metadata, so a shift by one row or a loss of metadata would show in
        // the comparison of every row below.
        if (i % 2)
            entries.append("/old/Music/" + tail, meta);
        else
            entries.append("/old/Music/" + tail);
        after << music + '/' + tail;
    }
    // Album 1/Song 1.mp3 does exist in the tree, but the entry is a URL: it must stay as it is and
    // is not in the 3000 counted.
    entries.append("http://host/Music/Album 1/Song 1.mp3");
    after << "http://host/Music/Album 1/Song 1.mp3";
    const Entries before = entries.toList();
    // A copy taken before the list is moved into the window, as the original cannot be relied on
    // after that.
    const edit::EntryList kept = entries;
    frmVelloren->lstFiles->Assign(std::move(entries), 0);
    folderAnswer = path("new/Music");
    dialogs::answerNext(IDOK);
    frmVelloren->FindMissingFiles();
    // If no question was asked, value(0) gives an empty one, so the check fails instead of reading
    // past the end.
    QVERIFY(dialogs::asked().value(0).text.startsWith(
        QStringLiteral("Found %1 of %2 missing files").arg(kCount - 30).arg(kCount)));
    const edit::EntryList &now = frmVelloren->lstFiles->Entries();
    QCOMPARE(now.toList(), after);
    for (qsizetype i = 0; i < now.size(); ++i)
        QCOMPARE(now.meta(i), kept.meta(i));
    QVERIFY(frmVelloren->Modified);
    frmVelloren->UndoPlaylist();
    QCOMPARE(frmVelloren->lstFiles->Items(), before);
    QVERIFY(!frmVelloren->Modified);
    frmVelloren->RedoPlaylist();
    QCOMPARE(frmVelloren->lstFiles->Items(), after);
    // Row 1 is odd and has a title and a duration, so this shows that redo brings metadata back
    // and not just paths.
    QCOMPARE(frmVelloren->lstFiles->Entries().meta(1), kept.meta(1));
}

// Takes the three early ways out in turn: refusing the summary, choosing no folder, and choosing a
// folder that does not exist. In each the entries must come out unchanged.
void tst_Repair::findMissingCancelledAtSummary()
{
    const Entries entries{"/media/olddisk/Music/Bob/02 Song.mp3"};
    setPlaylist(entries);
    frmVelloren->Modified = false;
    folderAnswer = path("new/Music");
    // The file has been found by the time this answer is given, so what is tested is that nothing
    // is applied before the user agrees.
    dialogs::answerNext(IDCANCEL);
    frmVelloren->FindMissingFiles();
    QCOMPARE(dialogs::asked().size(), 1);
    QVERIFY(dialogs::asked()[0].text.startsWith("Found 1 of 1 missing files"));
    QCOMPARE(frmVelloren->lstFiles->Items(), entries);
    QVERIFY(!frmVelloren->Modified);
    // Besides the list and the flag, the undo history must stay empty, or the user could undo a
    // change that was not made.
    QVERIFY(!frmVelloren->lstFiles->CanUndo());
    // No folder chosen: nothing is looked at.
    dialogs::clearRecord();
    folderAnswer.clear();
    frmVelloren->FindMissingFiles();
    QVERIFY(dialogs::asked().isEmpty());
    // A folder that cannot be read is named with the reason.
    folderAnswer = path("no such folder");
    // The one box shown here is the error: a summary on top of it would make two.
    frmVelloren->FindMissingFiles();
    QCOMPARE(dialogs::asked().size(), 1);
    QCOMPARE(dialogs::asked()[0].text, QStringLiteral("The folder %1 cannot be read: No such file "
                                                      "or directory.")
                                           .arg(path("no such folder")));
    QCOMPARE(frmVelloren->lstFiles->Items(), entries);
}

// Uses more missing files than the summary has room for, so that the box stays of a bounded
// height.
void tst_Repair::findMissingSummaryBounded()
{
    Entries entries;
    for (int i = 0; i < 40; ++i)
        entries << "/gone/" + QByteArray::number(i) + ".mp3";
    setPlaylist(entries);
    folderAnswer = path("new/Music");
    frmVelloren->FindMissingFiles();
    QCOMPARE(dialogs::asked().size(), 1);
    const QStringList lines = dialogs::asked()[0].text.split('\n');
    QCOMPARE(lines.value(0), QStringLiteral("Found 0 of 40 missing files"));
    // Three lines come first: the count, a blank one and the heading. Then follow 12 paths and one
    // line for the other 40 - 12 = 28, 16 in all.
    QCOMPARE(lines.size(), 3 + 12 + 1);
    QCOMPARE(lines.value(3), QStringLiteral("/gone/0.mp3"));
    QCOMPARE(lines.back(), QStringLiteral("... and 28 more"));
    QCOMPARE(dialogs::asked()[0].flags, unsigned(MB_OK));
    QCOMPARE(frmVelloren->lstFiles->Items(), entries);
}

// Only the folder offered to the chooser matters here. folderAnswer is left empty, so both calls
// end as soon as they have asked.
void tst_Repair::findMissingStartFolder()
{
    // No playlist file: the user's music folder, as the desktop's user folders name it.
    QVERIFY(QDir().mkpath(path("config")));
    QVERIFY(QDir().mkpath(path("My Music")));
    write(path("config/user-dirs.dirs"),
          "XDG_MUSIC_DIR=\"" + QFile::encodeName(path("My Music")) + "\"\n");
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    // Points the lookup at the file written above, so the result does not depend on the account
    // the test runs under.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(path("config")));
    setPlaylist({"/gone/1.mp3"});
    frmVelloren->FindMissingFiles();
    // The playlist's own folder once it has a file.
    frmVelloren->FileNamed = true;
    // The list file itself is not created: the folder offered comes from its path.
    frmVelloren->CurrentFile = path("new/Music/Bob/list.m3u8");
    frmVelloren->FindMissingFiles();
    // Done ahead of the checks, since a failing one returns and would leave the changed variable
    // to later tests.
    qputenv("XDG_CONFIG_HOME", config);
    QCOMPARE(folderRequests.size(), 2);
    QCOMPARE(folderRequests[0].start, path("My Music"));
    QCOMPARE(folderRequests[1].start, path("new/Music/Bob"));
}

// Cancels a search during its listing, by way of the real progress window, and checks that it
// leaves no trace.
void tst_Repair::findMissingCancelledWhileListing()
{
    const Entries entries{"/media/olddisk/Music/Bob/02 Song.mp3", "/gone/x.mp3"};
    setPlaylist(entries);
    frmVelloren->Modified = false;
    folderAnswer = path("new/Music");
    TfrmVelloren::ListTree = listUntilCancelled;
    // The command runs its own event loop until the listing ends: the user's part is played
    // from inside it. After a second the progress window offers Cancel, and the user takes it.
    QString label;
    QString button;
    bool busy = false;
    QTimer user;
    // Runs every 20 ms inside the command's event loop, until the progress window is there to be
    // used.
    connect(&user, &QTimer::timeout, this, [&] {
        // Kept once true, because the window is busy only while the command runs and the check
        // comes after it.
        busy = busy || frmVelloren->RepairBusy();
        auto *progress = frmVelloren->findChild<QProgressDialog *>();
        // The progress window may not exist yet or may still be waiting to appear. Either way the
        // next tick looks again.
        if (!progress || !progress->isVisible())
            return;
        label = progress->labelText();
        if (auto *cancel = progress->findChild<QPushButton *>()) {
            button = cancel->text();
            // Stopped before the click so that no further tick acts on a window that is closing. A
            // stopped timer is also the proof, checked below, that the button was reached.
            user.stop();
            cancel->click();
        }
    });
    // Has to be started first, as the next call does not return until the listing has been
    // cancelled.
    user.start(20);
    frmVelloren->FindMissingFiles();
    QVERIFY(busy);
    QVERIFY(!user.isActive());
    QVERIFY(label.startsWith("Looking for the missing files in " + path("new/Music")));
    QCOMPARE(button, QStringLiteral("Cancel"));
    QVERIFY(!frmVelloren->RepairBusy());
    // A cancelled search ends without a summary, so no answer was prepared for one.
    QVERIFY(dialogs::asked().isEmpty());
    QCOMPARE(frmVelloren->lstFiles->Items(), entries);
    QVERIFY(!frmVelloren->Modified);
    QVERIFY(!frmVelloren->lstFiles->CanUndo());
    // The progress window may be deleted only after control is back in the event loop, so this
    // waits for it to go.
    QTRY_VERIFY(!frmVelloren->findChild<QProgressDialog *>());
}

void tst_Repair::replaceFolder_data()
{
    // "@" stands for the test's folder. The rows to select, the text offered, the text given.
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("given");
    QTest::addColumn<Entries>("after");
    QTest::addColumn<QString>("summary");
    const Entries windows{"C:\\Users\\Pat\\Music\\Ann\\Green\\01 Intro.mp3",
                          "C:\\Users\\Pat\\Music\\Bob\\03 Gone.mp3", "@/here.mp3",
                          "http://host/Users/Pat/Music/x.mp3"};
    // Without a selection the missing entries decide: their folders Ann\Green and Bob meet in
    // Music. Both entries change, but only the Intro has a file in the new folder, so 1 exists.
    QTest::newRow("Windows entries, the missing ones' folder offered")
        << windows << QList<int>{} << "C:\\Users\\Pat\\Music"
        << "C:\\Users\\Pat\\Music"
        << Entries{"@/new/Music/Ann/Green/01 Intro.mp3", "@/new/Music/Bob/03 Gone.mp3",
                   "@/here.mp3", "http://host/Users/Pat/Music/x.mp3"}
        << "Changed 2 of 4 entries; 1 of them now exist.";
    // The text typed differs from the one offered in case and ending, yet must change the same two
    // entries.
    QTest::newRow("with a trailing separator, other case")
        << windows << QList<int>{} << "C:\\Users\\Pat\\Music"
        << "c:\\users\\pat\\music\\"
        << Entries{"@/new/Music/Ann/Green/01 Intro.mp3", "@/new/Music/Bob/03 Gone.mp3",
                   "@/here.mp3", "http://host/Users/Pat/Music/x.mp3"}
        << "Changed 2 of 4 entries; 1 of them now exist.";
    const Entries local{"/old/Music/Ann/Blue/01 Intro.mp3", "/old/Music/Bob/02 Song.mp3",
                        "/old/Other/x.mp3", "/old/Musical/y.mp3"};
    // The two selected rows meet in "/old/Music", while all four would meet in "/old". The
    // selection only shapes the offer. "/old/Musical" merely begins alike and is left as it is.
    QTest::newRow("selected entries' folder offered; entries outside untouched")
        << local << QList<int>{0, 1} << "/old/Music"
        << "/old/Music/"
        << Entries{"@/new/Music/Ann/Blue/01 Intro.mp3", "@/new/Music/Bob/02 Song.mp3",
                   "/old/Other/x.mp3", "/old/Musical/y.mp3"}
        << "Changed 2 of 4 entries; 2 of them now exist.";
    // The offer follows the selected row 2. The text given fits no entry, so the list must be the
    // same afterwards.
    QTest::newRow("no entry under the folder")
        << local << QList<int>{2} << "/old/Other"
        << "/old/Nowhere" << local << "No entry lies in the folder /old/Nowhere.";
}

void tst_Repair::replaceFolder()
{
    QFETCH(Entries, entries);
    QFETCH(QList<int>, selected);
    QFETCH(QString, offered);
    QFETCH(QString, given);
    QFETCH(Entries, after);
    QFETCH(QString, summary);
    const QByteArray dir = QFile::encodeName(m_dir->path());
    // The temporary folder has a new name in each run, so "@" can be filled in only here, on both
    // the input and the expected list.
    for (QByteArray &e : entries)
        e.replace('@', dir);
    for (QByteArray &e : after)
        e.replace('@', dir);
    setPlaylist(entries);
    frmVelloren->Modified = false;
    for (int row : selected)
        frmVelloren->lstFiles->SetSelected(row, true);
    // The folder offered can depend on which entries are missing, so that check has to finish
    // first.
    QTRY_VERIFY(!frmVelloren->MissingCheckBusy());
    textAnswer = given;
    // The ending slash must not show up doubled in the changed entries.
    folderAnswer = path("new/Music") + "/";
    frmVelloren->ReplaceFolder();
    QCOMPARE(textOffers, QStringList{offered});
    QCOMPARE(folderRequests.size(), 1);
    QCOMPARE(dialogs::asked().size(), 1);
    QCOMPARE(dialogs::asked()[0].text, summary);
    QCOMPARE(dialogs::asked()[0].caption, QStringLiteral("Replace Folder"));
    QCOMPARE(frmVelloren->lstFiles->Items(), after);
    // Worked out after "@" is replaced in both lists. A command that changes nothing must neither
    // mark the list as modified nor leave a step to undo.
    const bool changed = entries != after;
    QCOMPARE(frmVelloren->Modified, changed);
    QCOMPARE(frmVelloren->lstFiles->CanUndo(), changed);
    if (!changed)
        return;
    // All changed entries go back in a single step, after which the undo history is empty again.
    frmVelloren->UndoPlaylist();
    QCOMPARE(frmVelloren->lstFiles->Items(), entries);
    QVERIFY(!frmVelloren->Modified);
    QVERIFY(!frmVelloren->lstFiles->CanUndo());
    frmVelloren->RedoPlaylist();
    QCOMPARE(frmVelloren->lstFiles->Items(), after);
    QVERIFY(frmVelloren->Modified);
}

// The text is asked for before the folder, so backing out of the first must keep the second from
// being asked at all.
void tst_Repair::replaceFolderCancelled()
{
    const Entries entries{"/old/Music/a.mp3", "/old/Music/b.mp3"};
    setPlaylist(entries);
    // Cancelled at the text, then at the folder.
    textAccepted = false;
    folderAnswer = path("new");
    frmVelloren->ReplaceFolder();
    QVERIFY(folderRequests.isEmpty());
    textAccepted = true;
    textAnswer = "/old/Music";
    folderAnswer.clear();
    frmVelloren->ReplaceFolder();
    // The one request comes from the second run, since the first ended at the text.
    QCOMPARE(folderRequests.size(), 1);
    QVERIFY(dialogs::asked().isEmpty());
    QCOMPARE(frmVelloren->lstFiles->Items(), entries);
    QVERIFY(!frmVelloren->lstFiles->CanUndo());
}

// Starts a full widgets application, which the main window, its menu and the progress window need.
QTEST_MAIN(tst_Repair)
#include "tst_repair.moc"
