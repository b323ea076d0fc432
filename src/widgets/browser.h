#pragma once

#include "listbox.h"

#include "core/folderlist.h"

#include <QComboBox>
#include <QListWidget>
#include <QStringList>

#include <functional>

class QFileSystemWatcher;
class QTimer;
class TDirectoryListBox;
class TFileListBox;

// Watches one folder and calls `changed` a moment after its entries change (a burst of changes,
// a copy of many files say, calls it once).
class FolderWatch : public QObject
{
    Q_OBJECT
public:
    FolderWatch(QObject *parent, std::function<void()> changed);
    void Watch(const QByteArray &directory);

    static constexpr int kSettleMs = 200;

private:
    QFileSystemWatcher *m_watcher;
    QTimer *m_settle;
    QString m_path;
};

// The linked file-browser controls: drive box -> directory list -> file list <- filter box.
// Paths and file names are kept as the file system's bytes; they are shown decoded.

// The volumes to browse: the file-system root, the home folder and mounted removable media.
// Each remembers the directory last opened on it (its root at first).
class TDriveComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TDriveComboBox(QWidget *parent);

    void SetDirList(TDirectoryListBox *dirList);
    // The roots listed, as paths.
    QList<QByteArray> Roots() const { return m_roots; }
    // Chooses the volume at `index`: the directory list shows its current directory.
    void SetDrive(int index);

    std::function<void()> OnChange;

private:
    void follow(const QByteArray &directory);

    QList<QByteArray> m_roots;
    QList<QByteArray> m_current;
    TDirectoryListBox *m_dirList = nullptr;
};

// The current directory's path from the root down, then its subfolders (not the hidden ones),
// sorted in the user's locale order without regard to case and read again when they change. A
// double click opens the folder of an item. The path shows open folder icons, the subfolders closed
// ones: the style's, which may come from the desktop's icon theme. Asking the theme takes a while,
// so the box is first painted with the style's own icons, stored in the program, and asks the theme
// once that paint is done.
class TDirectoryListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit TDirectoryListBox(QWidget *parent);

    // The absolute path of the current directory, without a trailing "/" except at the root.
    QString Directory() const;
    QByteArray NativeDirectory() const { return m_directory; }
    void SetDirectory(const QString &directory);
    void SetNativeDirectory(const QByteArray &directory);
    void SetFileList(TFileListBox *fileList);
    // The folder an item opens.
    QByteArray ItemPath(int row) const;
    // Opens the folder of the item at `row` (what a double click does).
    void OpenItem(int row);

    std::function<void()> OnChange;
    // Told of every change of directory (the drive box follows it).
    std::function<void(const QByteArray &)> OnDirectoryChanged;

protected:
    bool viewportEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void readDirectory();
    void takeStyleIcons();

    QByteArray m_directory;
    FolderWatch *m_watch = nullptr; // the subfolders come and go
    TFileListBox *m_fileList = nullptr;
    QIcon m_openIcon;
    QIcon m_closedIcon;
    bool m_styleIcons = false; // the icons are the style's (and its theme's)
    int m_pathRows = 0;        // the items of the path, which show the open icon
    static constexpr int kItemHeight = 16;
};

// The ordinary, non-hidden files of one directory whose names match the mask, each once, sorted
// by name in the user's locale order without regard to case, read again when the folder's
// entries change. Multi-select; starts a drag of its selected files.
class TFileListBox : public TByteListView
{
    Q_OBJECT
public:
    explicit TFileListBox(QWidget *parent);

    QString Mask() const { return m_mask; }
    void SetMask(const QString &mask);
    QByteArray NativeDirectory() const { return m_directory; }
    void SetNativeDirectory(const QByteArray &directory);
    // Reads the directory again with the mask; clears the selection. (QWidget::update only
    // repaints.)
    void Update();

private:
    // `keepSelection`: the selected files that are still there stay selected.
    void refresh(bool reuseListing, bool keepSelection = false);

    QByteArray m_directory;
    FolderWatch *m_watch = nullptr; // the files come and go
    QString m_mask;
    QStringList m_patterns;
};

// The filter entries as a drop-down list; choosing one sets the file list's mask.
class TFilterComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TFilterComboBox(QWidget *parent);

    // Label and mask alternately, separated by "|".
    void SetFilter(const QString &filter);
    void SetFileList(TFileListBox *fileList);
    QString Mask() const;

private:
    void apply();

    QStringList m_masks;
    TFileListBox *m_fileList = nullptr;
};

namespace browser {

// Names (bytes) in `directory`: with `folders` the subfolders, otherwise the ordinary files;
// hidden names (starting with ".") are left out. Sorted without regard to case. An unreadable
// directory gives none. The folder is read once for both: with `reuse`, what was read last when it
// was this folder; a folder read again unchanged is not sorted again.
QList<QByteArray> listDirectory(const QByteArray &directory, bool folders, bool reuse = false);
// The ordinary files as listDirectory gives them, with their shown names and sort keys.
const std::vector<folderlist::Name> &fileNames(const QByteArray &directory, bool reuse);

} // namespace browser
