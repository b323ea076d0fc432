/*
 * Reads folders and keeps a drive box, a directory list, a file list and a filter box in step. One
 * shared listing holds the last folder read: the directory list reads a folder afresh, and the
 * file list, told next, takes its files from that reading. A choice in the drive box goes to
 * TDirectoryListBox::SetNativeDirectory, which refills its rows, then passes the directory to the
 * file list and after that back to the drive box. The filter box acts on the file list through its
 * mask alone. Each list has its own FolderWatch, which calls for a new reading once changes have
 * settled.
 */
#include "browser.h"

#include "core/folderlist.h"
#include "core/mask.h"
#include "formpictures.h"
#include "platform/regions.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileSystemWatcher>
#include <QScrollBar>
#include <QStorageInfo>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>

#include <dirent.h>
#include <sys/stat.h>

namespace browser {
namespace {

// One entry of a folder as the system lists it.
struct RawEntry
{
    QByteArray name;
    bool folder;
    // Name and kind are both compared, so a file replaced by a folder of the same name counts as a
    // change.
    bool operator==(const RawEntry &other) const = default;
};

// The last folder read: what the system listed, in its order, and the outcome sorted. A folder
// read again with the same entries in the same order gives the same outcome without sorting.
struct Listing
{
    QByteArray directory;
    std::vector<RawEntry> raw;
    std::vector<folderlist::Name> folders;
    std::vector<folderlist::Name> files;
};

Listing &lastListing()
{
    static Listing listing;
    return listing;
}

// The folders and ordinary files of `directory` (hidden names left out), in the system's order.
// False when it cannot be read.
bool readRaw(const QByteArray &directory, std::vector<RawEntry> &raw)
{
    DIR *dir = opendir(directory.constData());
    if (!dir)
        return false;
    const QByteArray prefix = directory.endsWith('/') ? directory : directory + '/';
    while (const dirent *entry = readdir(dir)) {
        // This also drops "." and "..", which readdir lists too.
        if (entry->d_name[0] == '.')
            continue;
        bool isDir = entry->d_type == DT_DIR;
        bool isFile = entry->d_type == DT_REG;
        // The type in the entry spares a stat. Links, and file systems that report no type, need
        // one: stat follows the link, so a link to a folder is listed as a folder, while a
        // dangling link fails and is left out.
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat st;
            if (stat((prefix + entry->d_name).constData(), &st) != 0)
                continue;
            isDir = S_ISDIR(st.st_mode);
            isFile = S_ISREG(st.st_mode);
        }
        if (isDir || isFile)
            raw.push_back({QByteArray(entry->d_name), isDir});
    }
    closedir(dir);
    return true;
}

// The folder's listing; with `reuse`, the last one read when it is of the same folder (read a
// moment ago for the other list of the browser).
const Listing &readFolder(const QByteArray &directory, bool reuse)
{
    Listing &last = lastListing();
    // The disk is not looked at here, so `reuse` suits only callers for whom the last reading is
    // recent enough.
    if (reuse && directory == last.directory)
        return last;
    std::vector<RawEntry> raw;
    raw.reserve(last.raw.size());
    // An unreadable folder is kept as one without entries, so a part-filled or former list is not
    // shown for it.
    if (!readRaw(directory, raw))
        raw.clear();
    // The unsorted entries are compared; a mere change in the system's order costs another sort.
    if (directory == last.directory && raw == last.raw)
        return last;
    last.directory = directory;
    last.folders.clear();
    last.files.clear();
    for (const RawEntry &entry : raw) {
        QString shown = QFile::decodeName(entry.name);
        // The key is made from the shown text before that text is moved into the entry.
        QString key = folderlist::sortKey(shown);
        (entry.folder ? last.folders : last.files)
            .push_back({entry.name, std::move(shown), std::move(key)});
    }
    folderlist::sortNames(last.folders);
    folderlist::sortNames(last.files);
    // Moved only now, since the loop above still reads `raw`.
    last.raw = std::move(raw);
    return last;
}

} // namespace

// The result refers into the shared listing: the next reading of another folder replaces its
// contents, so use it up or copy it before then.
const std::vector<folderlist::Name> &fileNames(const QByteArray &directory, bool reuse)
{
    return readFolder(directory, reuse).files;
}

// The names are copied out of the shared listing, so a caller can read other folders while it goes
// through them.
QList<QByteArray> listDirectory(const QByteArray &directory, bool folders, bool reuse)
{
    const Listing &listing = readFolder(directory, reuse);
    QList<QByteArray> names;
    for (const folderlist::Name &n : folders ? listing.folders : listing.files)
        names.append(n.bytes);
    return names;
}

} // namespace browser

namespace {

// Gives the form in which directories are compared: "/home/u//" becomes "/home/u", while "//" and
// an empty path become "/". Slashes inside the path stay as they are.
QByteArray normalised(QByteArray path)
{
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path.isEmpty() ? QByteArray("/") : path;
}

// The added "/" keeps "/media/ab" from counting as under "/media/a". The root is handled apart
// because "/" + "/" would match no ordinary path.
bool isUnder(const QByteArray &path, const QByteArray &root)
{
    if (root == "/")
        return path.startsWith('/');
    return path == root || path.startsWith(root + '/');
}

// Items of the directory list are indented by their depth.
class IndentDelegate : public QStyledItemDelegate
{
public:
    IndentDelegate(QObject *parent, int height)
        : QStyledItemDelegate(parent)
        , m_height(height)
    {
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem shifted = option;
        // Only the left edge moves, 8 pixels for each level: depth 3 starts 24 pixels in, and the
        // right edge stays.
        shifted.rect.adjust(8 * index.data(Qt::UserRole + 1).toInt(), 0, 0, 0);
        QStyledItemDelegate::paint(painter, shifted, index);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), m_height};
    }

private:
    int m_height;
};

} // namespace

TDriveComboBox::TDriveComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(false);
    // Reached by a click only; the window puts the boxes it wants in its Tab order.
    setFocusPolicy(Qt::ClickFocus);
    // Skips a root already listed, and one that is no folder. A root, its remembered directory and
    // its row are added together, so one index serves m_roots, m_current and the box.
    auto add = [this](const QByteArray &path, const QString &name) {
        const QByteArray root = normalised(path);
        if (m_roots.contains(root) || !QFileInfo(QFile::decodeName(root)).isDir())
            return;
        m_roots.append(root);
        m_current.append(root);
        addItem(QStringLiteral("%1  %2").arg(name, QFile::decodeName(root)));
    };
    add("/", tr("System"));
    add(QFile::encodeName(QDir::homePath()), tr("Home"));
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        const QString path = volume.rootPath();
        if (!volume.isValid() || !volume.isReady())
            continue;
        if (path.startsWith(QLatin1String("/media/")) ||
            path.startsWith(QLatin1String("/run/media/")) ||
            path.startsWith(QLatin1String("/mnt/")))
            add(QFile::encodeName(path), volume.displayName());
    }
    // `activated` comes from the user's choice, also of the entry already shown, and not from
    // setCurrentIndex; so follow() can move the box without setting the drive again.
    connect(this, &QComboBox::activated, this, [this](int index) {
        SetDrive(index);
        if (OnChange)
            OnChange();
    });
}

void TDriveComboBox::SetDirList(TDirectoryListBox *dirList)
{
    m_dirList = dirList;
    if (!dirList)
        return;
    // This takes the list's single OnDirectoryChanged slot; a handler set there before is
    // replaced.
    dirList->OnDirectoryChanged = [this](const QByteArray &directory) { follow(directory); };
    follow(dirList->NativeDirectory());
}

void TDriveComboBox::SetDrive(int index)
{
    if (index < 0 || index >= m_roots.size())
        return;
    setCurrentIndex(index);
    // The list reports back through follow(), which stores the directory again and settles which
    // row is shown.
    if (m_dirList)
        m_dirList->SetNativeDirectory(m_current[index]);
}

void TDriveComboBox::follow(const QByteArray &directory)
{
    // The volume holding the directory is the one with the longest root above it.
    int best = -1;
    // With the roots "/" and "/home/u", "/home/u/music" belongs to the second and "/etc" to the
    // first. Roots are listed once, so two matches cannot be equally long.
    for (int i = 0; i < m_roots.size(); ++i)
        if (isUnder(directory, m_roots[i]) &&
            (best < 0 || m_roots[i].size() > m_roots[best].size()))
            best = i;
    if (best < 0)
        return;
    // Remembered here, so that choosing this volume later returns to the directory.
    m_current[best] = directory;
    setCurrentIndex(best);
}

FolderWatch::FolderWatch(QObject *parent, std::function<void()> changed)
    : QObject(parent)
    , m_watcher(new QFileSystemWatcher(this))
    , m_settle(new QTimer(this))
{
    m_settle->setSingleShot(true);
    m_settle->setInterval(kSettleMs);
    connect(m_settle, &QTimer::timeout, this, std::move(changed));
    // Starting a running timer begins its wait anew: changes at 0, 100 and 250 ms give one call,
    // at about 450 ms.
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, m_settle,
            qOverload<>(&QTimer::start));
}

void FolderWatch::Watch(const QByteArray &directory)
{
    const QString path = QFile::decodeName(directory);
    // The watcher drops a folder that is removed, so the same path is added again if it is no
    // longer among the watched ones.
    if (path == m_path && m_watcher->directories().contains(path))
        return;
    // Qt warns when asked to remove an empty list of paths.
    if (!m_watcher->directories().isEmpty())
        m_watcher->removePaths(m_watcher->directories());
    // A change still waiting belongs to the former folder and must not set off a reading of the
    // new one.
    m_settle->stop();
    m_path = path;
    // A folder that cannot be watched (gone, or no watches left) is still shown; it is read
    // again when opened again.
    if (DIR *dir = directory.isEmpty() ? nullptr : opendir(directory.constData())) {
        // Opening the folder was only a test that it can be read; the handle is not kept.
        closedir(dir);
        m_watcher->addPath(path);
    }
}

TDirectoryListBox::TDirectoryListBox(QWidget *parent)
    : QListWidget(parent)
    , m_directory(normalised(QFile::encodeName(QDir::currentPath())))
{
    const QImage open = FormPicture("folder_open");
    const QImage closed = FormPicture("folder_closed");
    // Both pictures or neither: with one missing, the style's icons are taken at once, and no
    // later exchange is scheduled.
    if (open.isNull() || closed.isNull()) {
        takeStyleIcons();
    } else {
        m_openIcon = QIcon(QPixmap::fromImage(open));
        m_closedIcon = QIcon(QPixmap::fromImage(closed));
    }
    setItemDelegate(new IndentDelegate(this, kItemHeight));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::ClickFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { OpenItem(row(item)); });
    m_watch = new FolderWatch(this, [this] {
        // The subfolder the user stands on stays chosen, and the list where it was scrolled.
        const QListWidgetItem *current = currentItem();
        // Kept as a path, since readDirectory() deletes the items and new subfolders shift the
        // rows.
        const QByteArray chosen =
            current ? current->data(Qt::UserRole).toByteArray() : QByteArray();
        const int scroll = verticalScrollBar()->value();
        readDirectory();
        // If the chosen folder is gone, the choice readDirectory() made stays: the current
        // directory's own row.
        for (int i = 0; i < count(); ++i)
            if (item(i)->data(Qt::UserRole).toByteArray() == chosen)
                setCurrentRow(i);
        // Comes last because choosing a row can scroll the list to it.
        verticalScrollBar()->setValue(scroll);
    });
    // Needs m_watch, the icons and the delegate set up above; readDirectory() uses the watch at
    // once.
    readDirectory();
}

QString TDirectoryListBox::Directory() const
{
    return QFile::decodeName(m_directory);
}

void TDirectoryListBox::SetDirectory(const QString &directory)
{
    SetNativeDirectory(QFile::encodeName(directory));
}

void TDirectoryListBox::SetNativeDirectory(const QByteArray &directory)
{
    QByteArray path = normalised(directory);
    // A relative path is taken from the process's current directory: "music" in "/home/u" becomes
    // "/home/u/music". An empty one has already become "/".
    if (!path.startsWith('/'))
        path = normalised(QFile::encodeName(QDir::currentPath()) + '/' + path);
    m_directory = path;
    // Must come before the file list is told, because that list reuses the reading made here.
    // OnChange comes last, when the linked controls already agree.
    readDirectory();
    if (m_fileList)
        m_fileList->SetNativeDirectory(m_directory);
    if (OnDirectoryChanged)
        OnDirectoryChanged(m_directory);
    if (OnChange)
        OnChange();
}

void TDirectoryListBox::SetFileList(TFileListBox *fileList)
{
    m_fileList = fileList;
    if (fileList)
        fileList->SetNativeDirectory(m_directory);
}

QByteArray TDirectoryListBox::ItemPath(int row) const
{
    const QListWidgetItem *it = item(row);
    return it ? it->data(Qt::UserRole).toByteArray() : QByteArray();
}

void TDirectoryListBox::OpenItem(int row)
{
    const QByteArray path = ItemPath(row);
    // A row that does not exist has an empty path, and nothing happens. `path` is a copy, as the
    // item it came from is deleted on the way.
    if (!path.isEmpty())
        SetNativeDirectory(path);
}

bool TDirectoryListBox::viewportEvent(QEvent *event)
{
    const bool handled = QListWidget::viewportEvent(event);
    if (event->type() == QEvent::Paint && !m_styleIcons) {
        // Set before the timer runs, so that further paints do not schedule it again. The zero
        // delay lets this paint finish first.
        m_styleIcons = true;
        QTimer::singleShot(0, this, &TDirectoryListBox::takeStyleIcons);
    }
    return handled;
}

void TDirectoryListBox::scrollContentsBy(int dx, int dy)
{
    QListWidget::scrollContentsBy(dx, dy);
    RepaintScrolledShapeEdges(viewport(), dx, dy);
}

void TDirectoryListBox::takeStyleIcons()
{
    m_styleIcons = true;
    m_openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    m_closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    // For "/home/u" the path takes three rows, 0 to 2, which get the open icon; rows from 3 on are
    // subfolders.
    for (int row = 0; row < count(); ++row)
        item(row)->setIcon(row < m_pathRows ? m_openIcon : m_closedIcon);
}

void TDirectoryListBox::readDirectory()
{
    clear();
    const QIcon &open = m_openIcon;
    const QIcon &closed = m_closedIcon;
    auto add = [this](const QIcon &icon, const QString &text, const QByteArray &path, int depth) {
        auto *it = new QListWidgetItem(icon, text, this);
        it->setData(Qt::UserRole, path);
        it->setData(Qt::UserRole + 1, depth);
    };
    // The path from the root down; the current directory is the last of these.
    add(open, QStringLiteral("/"), "/", 0);
    QByteArray path;
    int depth = 0;
    // "/home/u" splits into "", "home" and "u"; the empty part is skipped, giving "/", "/home" and
    // "/home/u" at depths 0, 1 and 2, with the subfolders at 3.
    for (const QByteArray &part : m_directory.split('/')) {
        if (part.isEmpty())
            continue;
        path += '/' + part;
        add(open, QFile::decodeName(part), path, ++depth);
    }
    // Counted before the subfolders are added; takeStyleIcons() tells the two kinds apart by it.
    m_pathRows = count();
    setCurrentRow(count() - 1);
    // Watched before it is read, so that an entry made in between still brings a new reading.
    m_watch->Watch(m_directory);
    const QByteArray prefix = m_directory == "/" ? QByteArray("/") : m_directory + '/';
    for (const QByteArray &name : browser::listDirectory(m_directory, true))
        add(closed, QFile::decodeName(name), prefix + name, depth + 1);
}

TFileListBox::TFileListBox(QWidget *parent)
    : TByteListView(parent)
    , m_watch(new FolderWatch(this, [this] { refresh(false, true); }))
{
}

void TFileListBox::SetMask(const QString &mask)
{
    m_mask = mask;
    // Split once here and kept, so that a reading set off by the watch need not parse the mask
    // again.
    m_patterns = mask::patterns(mask);
    Update();
}

void TFileListBox::SetNativeDirectory(const QByteArray &directory)
{
    m_directory = directory;
    // The directory list has normally just read this folder; if the last reading was of another
    // one, the folder is read after all.
    refresh(true);
}

void TFileListBox::Update()
{
    refresh(false);
}

void TFileListBox::refresh(bool reuseListing, bool keepSelection)
{
    m_watch->Watch(m_directory);
    // The current and selected files are noted by name before the model is refilled, since their
    // rows may change.
    const QByteArray current = Item(ItemIndex());
    QSet<QByteArray> selected;
    if (keepSelection) {
        const std::vector<bool> marks = SelectedMask();
        for (size_t i = 0; i < marks.size(); ++i)
            if (marks[i])
                selected.insert(Item(int(i)));
    }
    edit::EntryList names;
    qsizetype keep = -1;
    if (!m_directory.isEmpty()) {
        const folderlist::MaskMatcher matcher(m_patterns);
        for (const folderlist::Name &name : browser::fileNames(m_directory, reuseListing)) {
            if (!matcher.matches(name.shown, name.key))
                continue;
            // The row is counted among the accepted names: of "a.ogg", "b.txt" and "c.ogg" with
            // only the ogg files matching, "c.ogg" gets row 1.
            if (keep < 0 && !current.isEmpty() && name.bytes == current)
                keep = names.size();
            names.append(name.bytes);
        }
    }
    const int scroll = verticalScrollBar()->value();
    listModel()->assign(std::move(names));
    // If the former current file is gone, the first row becomes current, or none (-1) in an empty
    // list.
    SetItemIndex(keep >= 0 ? int(keep) : (Count() > 0 ? 0 : -1));
    if (!selected.isEmpty())
        for (int i = 0; i < Count(); ++i)
            if (selected.contains(Item(i)))
                SetSelected(i, true);
    verticalScrollBar()->setValue(scroll);
}

TFilterComboBox::TFilterComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(false);
    connect(this, &QComboBox::currentIndexChanged, this, [this] { apply(); });
}

void TFilterComboBox::SetFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Clearing and adding move the current index while m_masks is not yet complete; without the
    // block, apply() would run on half-made lists.
    QSignalBlocker block(this);
    clear();
    m_masks.clear();
    // "Audio|*.ogg|Others|*" gives two rows with the masks "*.ogg" and "*". A last label without a
    // mask is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // The labels come in English and are shown in the user's language.
        addItem(QCoreApplication::translate("filter", parts[i].toUtf8().constData()));
        m_masks << parts[i + 1];
    }
    setCurrentIndex(m_masks.isEmpty() ? -1 : 0);
    // The signals were held back, so the mask is applied once by hand.
    block.unblock();
    apply();
}

void TFilterComboBox::SetFileList(TFileListBox *fileList)
{
    m_fileList = fileList;
    apply();
}

QString TFilterComboBox::Mask() const
{
    // With nothing chosen the index is -1, and value() gives an empty string.
    return m_masks.value(currentIndex());
}

void TFilterComboBox::apply()
{
    // An unchanged mask is not set again: SetMask() would read the folder anew and lose the
    // selection.
    if (m_fileList && currentIndex() >= 0 && m_fileList->Mask() != Mask())
        m_fileList->SetMask(Mask());
}
