/*
 * Drives the main window's browsing widgets over a throwaway folder tree and compares what they
 * list with what is on the disk. Qt Test calls init() before and cleanup() after each test
 * function, and for each row of test data too, so every case starts with a new tree and a new set
 * of windows. A test acts on one widget, by opening a folder, choosing a drive or changing the
 * filter, and then reads the others, because the boxes have to follow each other. File names are
 * compared as text through shownFiles(), or as raw bytes where the encoding matters.
 */
#include "app/windowset.h"
#include "core/mask.h"
#include "main/velloren.h"
#include "permissionchecks.h"
#include "widgets/browser.h"
#include "widgets/dialogs.h"
#include "widgets/formpictures.h"

#include <QProxyStyle>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

// The file browser of the main window: drive box, directory list, file list and filter box.
class tst_Browser : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startsWithFilterOne();
    void masks_data();
    void masks();
    void directoryList();
    void folderIcons();
    void openFolder();
    void unreadableFolder();
    void namesKeptAsBytes();
    void drives();
    void followsTheFolder();

private:
    // Gives an absolute path inside the test folder without looking at the disk, so init() can
    // also use it for the target of the dangling link.
    QString path(const char *name) const { return m_dir->filePath(QString::fromUtf8(name)); }
    QStringList shownFiles() const;
    // A pointer, because one test object serves all the test functions: cleanup() deletes the
    // folder and init() makes another.
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

// Makes an empty file, which is enough where only names and kinds are listed. By default a failed
// QVERIFY returns from this helper alone, so the caller still goes on, with the test marked as
// failed.
void touch(const QString &file)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

// A style whose folder icons are plain squares, red when open and green when closed, as a desktop
// theme gives icons of its own.
class ThemedFolders : public QProxyStyle
{
public:
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option,
                       const QWidget *widget) const override
    {
        // Other icons come from the proxied style, so the list box is drawn as usual and only the
        // two folder pictures differ.
        if (icon != SP_DirOpenIcon && icon != SP_DirClosedIcon)
            return QProxyStyle::standardIcon(icon, option, widget);
        QPixmap square(16, 16);
        square.fill(icon == SP_DirOpenIcon ? Qt::red : Qt::green);
        return QIcon(square);
    }
};

// One size and one pixel format for every icon, so that stored pictures and style icons can be
// compared pixel by pixel.
QImage iconPicture(const QListWidgetItem *item)
{
    return item->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

void tst_Browser::init()
{
    dialogs::scriptAnswers(true);
    dialogs::clearRecord();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Capitals are mixed in on purpose: "B.MOV" would sort before "a.m2v" by bytes, and "g.AIFF"
    // would miss a mask that minds case.
    for (const char *name : {"a.m2v", "B.MOV", "c.mpeg", "d.rmi", "e.m3u", "f.aif", "g.AIFF",
                             "h.mp3", "i.mpe", "README", ".hidden.mp3", "j.mp2", "k.mid"})
        touch(path(name));
    // A folder with a media extension must show up among the folders and not among the files, so
    // the kind has to be tested and not only the name.
    QVERIFY(QDir(m_dir->path()).mkdir("folder.mp3"));
    QVERIFY(QDir(m_dir->path()).mkdir("apples"));
    QVERIFY(QDir(m_dir->path()).mkdir("Bananas"));
    QVERIFY(QDir(m_dir->path()).mkdir(".cache"));
    QVERIFY(QFile::link(path("h.mp3"), path("link.mp3")));
    QVERIFY(QFile::link(path("missing"), path("dangling.mp3")));
    // The windows are made once the tree is complete, so the first reading of the folder finds
    // everything the tests expect.
    QVERIFY(CreateWindowSet());
    frmVelloren->DirectoryListBox->SetDirectory(m_dir->path());
}

void tst_Browser::cleanup()
{
    // The windows go first, while the folder they show still exists; they follow changes in it and
    // would otherwise see it being deleted.
    DestroyWindowSet();
    m_dir.reset();
}

// Reads the rows in the order shown, so comparing the result checks the sorting as well as the
// choice of files.
QStringList tst_Browser::shownFiles() const
{
    QStringList names;
    const TFileListBox *files = frmVelloren->FileListBox;
    for (int i = 0; i < files->Count(); ++i)
        names << QFile::decodeName(files->Item(i));
    return names;
}

void tst_Browser::startsWithFilterOne()
{
    const TFilterComboBox *filter = frmVelloren->FilterComboBox;
    QCOMPARE(filter->count(), 12);
    QCOMPARE(filter->currentIndex(), 0);
    QVERIFY(!filter->isEditable());
    for (int i = 0; i < 12; ++i)
        QCOMPARE(filter->itemText(i), mask::filters()[i].label);
    // The file list must hold the mask of entry 0 without anyone having touched the filter box.
    QCOMPARE(frmVelloren->FileListBox->Mask(), mask::filters()[0].mask);
    QCOMPARE(frmVelloren->DirectoryListBox->Directory(), m_dir->path());
}

void tst_Browser::masks_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<QStringList>("files");
    // Sorted without regard to case; hidden files, folders and dangling links are left out;
    // a link to a file counts as the file.
    QTest::newRow("1 media files")
        << 1 << QStringList{"a.m2v",  "B.MOV", "c.mpeg", "d.rmi", "e.m3u", "f.aif",
                            "g.AIFF", "h.mp3", "i.mpe",  "j.mp2", "k.mid", "link.mp3"};
    QTest::newRow("2 movie files") << 2 << QStringList{"a.m2v", "B.MOV", "c.mpeg", "i.mpe"};
    QTest::newRow("5 midi") << 5 << QStringList{"d.rmi", "k.mid"};
    QTest::newRow("8 mpeg") << 8 << QStringList{"a.m2v", "c.mpeg", "i.mpe", "j.mp2"};
    QTest::newRow("12 all files") << 12
                                  << QStringList{"a.m2v", "B.MOV",    "c.mpeg", "d.rmi", "e.m3u",
                                                 "f.aif", "g.AIFF",   "h.mp3",  "i.mpe", "j.mp2",
                                                 "k.mid", "link.mp3", "README"};
}

void tst_Browser::masks()
{
    QFETCH(int, filter);
    QFETCH(QStringList, files);
    // The rows count filters from 1 and the combo box from 0: row "5 midi" selects index 4.
    frmVelloren->FilterComboBox->setCurrentIndex(filter - 1);
    QCOMPARE(frmVelloren->FileListBox->Mask(), mask::filters()[filter - 1].mask);
    QCOMPARE(shownFiles(), files);
    // The list is read again when a file appears.
    touch(path("zz.m2v"));
    // Update() reads the folder at once, so the comparison need not wait for a change notice. Of
    // the filters tried, only the MIDI one leaves out an .m2v file.
    frmVelloren->FileListBox->Update();
    QCOMPARE(shownFiles().contains("zz.m2v"), filter != 5);
}

void tst_Browser::directoryList()
{
    const TDirectoryListBox *dirs = frmVelloren->DirectoryListBox;
    QStringList paths;
    for (int i = 0; i < dirs->count(); ++i)
        paths << QFile::decodeName(dirs->ItemPath(i));
    QStringList expected{"/"};
    QString up;
    // The path grows by one part each round: for /tmp/x the rows are "/", "/tmp" and "/tmp/x".
    for (const QString &part : m_dir->path().split('/', Qt::SkipEmptyParts))
        expected << (up += '/' + part);
    // Taken before the subfolders are appended, so it is the row of the open folder itself, 2 in
    // the case of /tmp/x.
    const int current = int(expected.size()) - 1;
    expected << path("apples") << path("Bananas") << path("folder.mp3");
    QCOMPARE(paths, expected);
    QCOMPARE(dirs->currentRow(), current);
    QCOMPARE(dirs->item(current)->text(), QFileInfo(m_dir->path()).fileName());
}

// The box is first painted with the style's own folder pictures stored in the program; once
// painted, it takes the style's icons, which a desktop's theme may give.
void tst_Browser::folderIcons()
{
    // Declared before the list box, so it is destroyed after it: setStyle() does not take
    // ownership of the style.
    ThemedFolders style;
    TDirectoryListBox dirs(nullptr);
    dirs.setStyle(&style);
    dirs.SetNativeDirectory(QFile::encodeName(m_dir->path()));
    // Rows up to the current one are the path and carry the open folder picture; the three visible
    // subfolders after them carry the closed one.
    const int pathRows = dirs.currentRow() + 1;
    QCOMPARE(dirs.count(), pathRows + 3);
    const QImage storedOpen = FormPicture("folder_open").convertToFormat(QImage::Format_ARGB32);
    const QImage storedClosed = FormPicture("folder_closed").convertToFormat(QImage::Format_ARGB32);
    QVERIFY(storedOpen != storedClosed);
    for (int row = 0; row < dirs.count(); ++row)
        QCOMPARE(iconPicture(dirs.item(row)), row < pathRows ? storedOpen : storedClosed);

    dirs.resize(265, 216);
    dirs.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dirs));
    // The icons change only after a paint, so this waits for the first row to turn red; pixel (8,
    // 8) is the middle of the 16 by 16 square.
    QTRY_COMPARE(iconPicture(dirs.item(0)).pixel(8, 8), QColor(Qt::red).rgba());
    for (int row = 0; row < dirs.count(); ++row)
        QCOMPARE(iconPicture(dirs.item(row)).pixel(8, 8),
                 QColor(row < pathRows ? Qt::red : Qt::green).rgba());
    // A folder opened later shows the style's icons too.
    dirs.OpenItem(pathRows); // apples
    // The folder "apples" is empty, so it becomes the last path row and nothing follows it: its
    // row changes from green to red.
    QCOMPARE(dirs.count(), pathRows + 1);
    QCOMPARE(iconPicture(dirs.item(pathRows)).pixel(8, 8), QColor(Qt::red).rgba());
    QCOMPARE(iconPicture(dirs.item(0)).pixel(8, 8), QColor(Qt::red).rgba());
}

void tst_Browser::openFolder()
{
    TDirectoryListBox *dirs = frmVelloren->DirectoryListBox;
    touch(path("Bananas/x.wav"));
    int changes = 0;
    dirs->OnChange = [&] { ++changes; };
    // The last three rows are apples, Bananas and folder.mp3, so count() - 2 is Bananas.
    dirs->OpenItem(dirs->count() - 2); // Bananas
    QCOMPARE(dirs->Directory(), path("Bananas"));
    QCOMPARE(changes, 1);
    // The file list has followed even though the test has put its own function into OnChange.
    QCOMPARE(shownFiles(), QStringList{"x.wav"});
    // Back up through the path: the root has no trailing slash trouble.
    dirs->OpenItem(0);
    QCOMPARE(dirs->Directory(), QStringLiteral("/"));
    QCOMPARE(dirs->count() > 1, true);
    // A child of the root must read like "/usr" with one slash; joining "/" and a name with
    // another slash would give two.
    QCOMPARE(dirs->ItemPath(1).count('/'), 1);
}

void tst_Browser::unreadableFolder()
{
    QVERIFY(QDir(m_dir->path()).mkdir("locked"));
    touch(path("locked/x.mp3"));
    // A subfolder that would be listed if the folder could be read, so its absence below means
    // something.
    QVERIFY(QDir(path("locked/inner")).mkpath("."));
    QVERIFY(::chmod(QFile::encodeName(path("locked")).constData(), 0) == 0);
    {
        // Mode 0 does not stop root, so the test goes on only when permission checks really apply.
        // The block ends before the mode is restored.
        PermissionChecks checks;
        if (!checks.active())
            QSKIP("permission checks cannot be made to apply");
        frmVelloren->DirectoryListBox->SetDirectory(path("locked"));
        QCOMPARE(frmVelloren->DirectoryListBox->Directory(), path("locked"));
        QCOMPARE(frmVelloren->FileListBox->Count(), 0);
        // Only the path is listed: no subfolders.
        const TDirectoryListBox *dirs = frmVelloren->DirectoryListBox;
        QCOMPARE(dirs->currentRow(), dirs->count() - 1);
        // A double click with no file in the list must add nothing to the playlist.
        frmVelloren->FileListBoxDblClick();
        QCOMPARE(frmVelloren->lstFiles->Count(), 0);
    }
    ::chmod(QFile::encodeName(path("locked")).constData(), 0755);
}

void tst_Browser::namesKeptAsBytes()
{
    const QByteArray name("\xff\xfe caf\xe9.mp3"); // not UTF-8
    const QByteArray full = QFile::encodeName(m_dir->path()) + '/' + name;
    // Opened by its bytes, because a QString cannot hold these: decoding replaces what is not
    // UTF-8, and the name would not survive the way back.
    FILE *c = std::fopen(full.constData(), "w");
    QVERIFY(c);
    std::fclose(c);
    frmVelloren->FileListBox->Update();
    TFileListBox *files = frmVelloren->FileListBox;
    int row = -1;
    for (int i = 0; i < files->Count(); ++i)
        if (files->Item(i) == name)
            row = i;
    QVERIFY(row >= 0);
    files->SetItemIndex(row);
    frmVelloren->FileListBoxDblClick();
    QCOMPARE(frmVelloren->lstFiles->Item(0), full);
    struct stat st;
    // The entry must still lead to the real file, which stat() finds only if no byte has changed.
    QCOMPARE(::stat(frmVelloren->lstFiles->Item(0).constData(), &st), 0);
}

void tst_Browser::drives()
{
    TDriveComboBox *drives = frmVelloren->DriveComboBox;
    const QList<QByteArray> roots = drives->Roots();
    const int root = int(roots.indexOf("/"));
    const int home = int(roots.indexOf(QFile::encodeName(QDir::homePath())));
    QVERIFY(root >= 0);
    // With the temporary folder inside the home folder, the home entry would be the volume shown
    // at the start and the steps below would prove nothing.
    if (home < 0 || m_dir->path().startsWith(QDir::homePath()))
        QSKIP("needs a home folder apart from the temporary folder");
    // The volume holding the current directory is the one shown.
    QCOMPARE(drives->currentIndex(), root);
    // Choosing a volume shows its root at first, later the directory last opened on it.
    drives->SetDrive(home);
    QCOMPARE(frmVelloren->DirectoryListBox->Directory(), QDir::homePath());
    QCOMPARE(drives->currentIndex(), home);
    drives->SetDrive(root);
    QCOMPARE(frmVelloren->DirectoryListBox->Directory(), m_dir->path());
    // Twelve names are what the first filter shows of the test folder, so the file list came back
    // along with the directory.
    QCOMPARE(shownFiles().size(), 12);
}

// Files and folders made or removed behind the program's back show without reopening the
// folder; the files the user selected stay selected.
void tst_Browser::followsTheFolder()
{
    TFileListBox *files = frmVelloren->FileListBox;
    const TDirectoryListBox *dirs = frmVelloren->DirectoryListBox;
    auto folders = [dirs] {
        QStringList names;
        for (int i = 0; i < dirs->count(); ++i)
            names << dirs->item(i)->text();
        return names;
    };
    // Rows are looked up before anything changes. The list starts with a.m2v in row 0 and k.mid in
    // row 10; once h.mp3 is removed, k.mid is in row 9, so a selection kept by row number would
    // land on the wrong file.
    const int a = int(shownFiles().indexOf("a.m2v"));
    const int k = int(shownFiles().indexOf("k.mid"));
    QVERIFY(a >= 0 && k >= 0);
    files->SetAllSelected(false);
    files->SetSelected(a, true);
    files->SetSelected(k, true);

    touch(path("new.mp3"));
    touch(path("new.txt")); // not shown by the mask
    // QTRY macros run the event loop while they wait, which lets the change notice arrive; a plain
    // QVERIFY would look too early.
    QTRY_VERIFY(shownFiles().contains("new.mp3"));
    QVERIFY(!shownFiles().contains("new.txt"));
    QVERIFY(QFile::remove(path("h.mp3")));
    QTRY_VERIFY(!shownFiles().contains("h.mp3"));
    QStringList selected;
    for (int i = 0; i < files->Count(); ++i)
        if (files->Selected(i))
            selected << QFile::decodeName(files->Item(i));
    QCOMPARE(selected, (QStringList{"a.m2v", "k.mid"}));

    QVERIFY(QDir(m_dir->path()).mkdir("Cherries"));
    QTRY_VERIFY(folders().contains("Cherries"));
    QVERIFY(QDir(m_dir->path()).rmdir("apples"));
    QTRY_VERIFY(!folders().contains("apples"));
    QCOMPARE(dirs->Directory(), m_dir->path());

    // Another folder opened: the first one is no longer followed.
    frmVelloren->DirectoryListBox->SetDirectory(path("Bananas"));
    // Read straight after the change of folder, with no waiting: the old names must be gone at
    // once.
    QVERIFY(shownFiles().isEmpty());
    touch(path("Bananas/in.mp3"));
    QTRY_COMPARE(shownFiles(), QStringList{"in.mp3"});
}

QTEST_MAIN(tst_Browser)
#include "tst_browser.moc"
