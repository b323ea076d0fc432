#pragma once

#include "core/document.h"
#include "core/lamps.h"
#include "widgets/form.h"
#include "widgets/mouse.h"

#include <QFile>
#include <QString>
#include <QSystemTrayIcon>
#include <optional>

#include <atomic>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QTimer;
class TBitBtn;
class TDirectoryListBox;
class TDriveComboBox;
class TFileDialog;
class TFileListBox;
class TFindBox;
class TFilterComboBox;
class TImage;
class TListBox;
class TMediaPlayer;

// The main window: skin, file browser, playlist and command buttons. It owns the playlist, its
// flags and the media player used for previews.
namespace edit {
class EntryList;
}
namespace relocate {
class Tree;
}
namespace mediatags {
struct FileTags;
}
class TTagReaderPool;

class TfrmVelloren : public TForm
{
    Q_OBJECT
public:
    explicit TfrmVelloren(QWidget *owner = nullptr);
    ~TfrmVelloren() override;

    // Components, created with the window.
    TFileDialog *OpenDialog = nullptr;
    TFileDialog *SaveDialog = nullptr;
    TBitBtn *btnRandomize = nullptr;
    TBitBtn *btnUnSelectAll = nullptr;
    TBitBtn *btnSelectAll = nullptr;
    TBitBtn *btnLaunch = nullptr;
    TBitBtn *btnSave = nullptr;
    TBitBtn *btnOpen = nullptr;
    TBitBtn *btnClear = nullptr;
    TFilterComboBox *FilterComboBox = nullptr;
    TDriveComboBox *DriveComboBox = nullptr;
    TImage *imgMain = nullptr;
    TDirectoryListBox *DirectoryListBox = nullptr;
    TFileListBox *FileListBox = nullptr;
    TListBox *lstFiles = nullptr;
    TImage *ToolBar = nullptr;
    TImage *btnAbout = nullptr;
    TImage *btnClose = nullptr;
    QTimer *Timer = nullptr;
    // The program's command menu, the one the tray icon (left or right click) and a right click
    // on the skin open. New commands are added to it.
    QMenu *PopupMenu = nullptr;
    QAction *mnuMin = nullptr;
    QAction *mnuMax = nullptr;
    QAction *mnuLock = nullptr;
    QAction *mnuExit = nullptr;

    // Own state. The playlist as a document has one owner, Document, whose transitions every
    // change of it goes through; FileNamed, Modified and CurrentFile are the window's names of
    // its state (read them; a test may set a state up through them).
    document::Document Document;
    bool &FileNamed = Document.view().fileNamed;
    bool &Modified = Document.view().modified;
    QString &CurrentFile = Document.view().currentFile;
    bool ControlsRelayout = false;
    QFile PlaylistStream;
    TMediaPlayer *Player = nullptr;
    bool ControlsLocked = false;
    // Where the preview's video is drawn: the preview window's panel, given by the window set.
    QWidget *PreviewScreen = nullptr;

    // Frame (frame.cpp)
    void ShapeMainWindow();
    void ShapeButtons();
    void ShapeBrowserControls();
    void FormShow();
    void FormClose();
    void ToolBarMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void btnCloseClick();
    // Asks about unsaved changes before a close (save / don't save / cancel); true when the
    // window may close. Every close but the program's own Close() goes through it.
    bool CloseQuery();
    // The desktop session is ending (logout): asks as a close does when MayAsk; false when the
    // user cancelled, which asks the session to go on.
    bool SessionEnding(bool MayAsk);
    // Closes the window without asking: runs FormClose once and ends the program. (QWidget::close
    // asks first, through CloseQuery.)
    void Close();
    bool Closed() const { return m_closed; }

    // Playlist editor (editor.cpp)
    // After an edit of the playlist: the document learns whether the list changed (Modified),
    // Save is offered while there are entries, and an empty list hides the transport windows.
    void PlaylistEdited(bool Changed);
    // After an edit that changed nothing by itself (PlaylistEdited(false)).
    void UpdateSaveButton();
    // Shows the document's state: the Save button.
    void ShowDocument();
    // Every way of adding files to the playlist ends here: inserts `Files`, in order, as one
    // block before entry `Index` (-1 appends). A file whose name the playlist file cannot hold is
    // left out and named in one message with the reason; the others still go in.
    void AddToPlaylist(int Index, const QList<QByteArray> &Files);
    void FileListBoxDblClick();
    // The file list's selected files, in list order, as playlist entries.
    QList<QByteArray> SelectedBrowserFiles() const;
    // Keys the lists take before their own handling; true when the key was used.
    bool FileListBoxKeyPress(int Key, Qt::KeyboardModifiers Shift);
    bool lstFilesKeyPress(int Key, Qt::KeyboardModifiers Shift);
    bool lstFilesDragOver(QObject *Source, int X, int Y);
    void lstFilesDragDrop(QObject *Source, int X, int Y);
    // Names dropped from another program (a text/uri-list) on the playlist at the point: the
    // drop is answered at once, and the names are added afterwards with AddDropped.
    void lstFilesDropUris(const QByteArray &UriList, int X, int Y);
    // Inserts the dropped names, in order, as one block before entry `Index` (-1 appends): files
    // as entries, folders as their media files (the file list's mask; recursively, in name
    // order), playlist files as their entries, URLs as they are. Folders are walked on a worker
    // thread; after a second a progress window offers Cancel, which adds nothing. Names that
    // cannot be used are listed in one message.
    void AddDropped(int Index, const QByteArray &UriList);
    // Whether dropped names are being looked at (for tests).
    bool DropBusy() const { return m_dropBusy; }
    void lstFilesDblClick();
    void lstFilesKeyDown(int Key, Qt::KeyboardModifiers Shift);
    void btnRandomizeClick();
    void btnClearClick();
    // Undo and redo of the playlist's changes (Ctrl+Z; Ctrl+Shift+Z or Ctrl+Y). The list is
    // Modified unless it is back in the state it was last saved or opened in; undoing a Clear
    // brings the playlist's file name back with its entries.
    void UndoPlaylist();
    void RedoPlaylist();
    void StepPlaylistHistory(bool Forward);
    void btnSelectAllClick();
    void btnUnSelectAllClick();
    void btnSaveClick();

    // The folder the file dialogs start in: the playlist's, or the browser's for a new playlist.
    QString DialogFolder() const;

    // Writer (writer.cpp) and reader (reader.cpp)
    // Saves the playlist (asking for a name when it has none); true when it is saved or empty,
    // false when the dialog was cancelled, the overwrite refused or the file not written.
    bool SavePlaylist();
    // Save As...: asks for the name and format, starting in the playlist's own folder with its
    // name and its format's filter (in the browser's folder for a new playlist); what it writes
    // becomes CurrentFile.
    bool SavePlaylistAs();
    // Writes the playlist to `target` (its name's bytes), asking before replacing another file.
    bool WritePlaylist(const playlistwrite::FileTarget &target);
    void btnOpenClick();
    // Asks "Do you wish to save current list" when there are unsaved entries (Yes saves first);
    // false when the user cancelled or the save did not complete.
    bool AskToSaveList();
    // Replaces the playlist by the entries of the playlist file FileName (as a file dialog gives
    // it: a name that is not UTF-8 is found on disk, see playlistopen::nativeName).
    void OpenPlaylist(const QString &FileName);
    void LoadPlaylist(const QString &FileName);
    // The same for the file's name as bytes. The file is read on a worker thread while the window
    // goes on handling input (only the playlist's own input waits); a read that takes more than
    // a second shows its progress with Cancel. The playlist, its flags and CurrentFile change
    // only once the whole file is in: a file that cannot be read is reported by name with the
    // reason, and it and Cancel leave everything as it was.
    void OpenPlaylistFile(const QByteArray &FileName);
    // Whether a playlist file is being read; commands that change the playlist wait or do
    // nothing meanwhile.
    bool OpenBusy() const { return m_openBusy; }

    // Files named on the command line or handed over by a later start (commandline.cpp): brings
    // the window to the front, opens the playlist file among `Paths` as Open does (after the save
    // question; Cancel drops the whole request), then adds the other files and the media files of
    // the folders. Names that cannot be used are listed in one message.
    void OpenArguments(const QList<QByteArray> &Paths);

    // Launcher (launcher.cpp)
    void btnLaunchClick();

    // Preview (preview.cpp)
    void PlaySelected();
    void PausePreview();
    void StopPreview();
    // The user moved the preview's position bar: playback goes on from Position, unless it is
    // already that close.
    void SeekPreview(int Position);
    void PlayerNotify();
    void lstFilesClick();
    void TimerTimer();
    // The closing steps of a preview: close the media, read the file list again, hide the
    // preview window and stop the timer.
    void ClosePreview();

    // Transport windows (controls.cpp)
    void ShowControls();
    void HideControls();

    // Tray icon and menu (tray.cpp). The icon is added once the window has been drawn
    // (the window set calls AddTrayIcon); whether there is a tray, which decides the window's
    // taskbar entry, is known before the window is shown.
    void WatchTray();
    void AddTrayIcon();
    void RemoveTrayIcon();
    // What the tray host reports of a click on the icon: a left click opens the menu at the
    // cursor.
    void TrayIconMessage(QSystemTrayIcon::ActivationReason Reason);
    void mnuMinClick();
    void mnuMaxClick();
    void mnuLockClick();
    void mnuExitClick();
    QSystemTrayIcon *TrayIcon = nullptr;
    // Follows the tray host: with none the main window keeps a taskbar entry and Minimize
    // minimizes to the taskbar; with one, the window leaves the taskbar and any minimize sends
    // it to the tray; when the tray goes away with the window in it, the window comes back.
    // Checked every second.
    void CheckTray();
    QTimer *TrayWatch = nullptr;
    // Whether a tray host is there (replaceable for tests).
    static bool (*TrayAvailable)();

    // About window (about.cpp)
    void btnAboutClick();

    // The playlist's own menu and its cleaning commands (playlistmenu.cpp). A command that
    // changes the list marks it Modified as every edit does.
    QMenu *PlaylistMenu = nullptr;
    void SetUpPlaylistMenu();
    // The check of missing files and the grey it paints them in (missingfiles.cpp).
    void SetUpMissingFiles();
    // Opens the menu for the entry at `Pos` (the list's item area; no entry there: the current).
    void lstFilesContextMenu(QPoint Pos);
    void RemoveDuplicates();
    void RemoveMissingFiles();
    void SortByName();
    void SortByPath();
    void ReversePlaylist();
    void OpenContainingFolder(int Index);
    void CopyPlaylistToFolder();
    // Looks again, on a worker thread, which local entries' files are gone; they are drawn
    // greyed once the answer is back. Runs after every change of the list and when the window
    // is activated.
    void CheckMissingFiles();
    bool EntryMissing(int Index) const;
    // Whether a check is running or waiting to run (for tests and benches).
    bool MissingCheckBusy() const;
    // Whether a check of the whole list is copying it, a slice per turn of the event loop, for
    // its worker (for tests).
    bool MissingCheckCopying() const;
    // The folder chooser, starting in Start, and the desktop's file manager (replaceable for
    // tests).
    static QString (*ChooseFolder)(QWidget *Parent, const QString &Start);
    static bool (*OpenFolder)(const QString &Folder);

    // Adding URLs by hand and finding entries (playlistsearch.cpp).
    void SetUpPlaylistSearch();
    // Add URL... (Ctrl+U): asks for URLs, one a line, and appends those streamurl::check takes
    // through AddToPlaylist; the refused lines are asked again with their reasons.
    void AddUrl();
    // The Add URL dialog: the text to start with and why those lines were refused; nullopt
    // when cancelled (replaceable for tests).
    static std::optional<QString> (*AskUrls)(QWidget *Parent, const QString &Text,
                                             const QString &Problems);
    // Find (Ctrl+F): opens the find box over the playlist. Typing selects the entries whose
    // location, title or artist holds the text (case and accents aside) and goes to the first;
    // Enter or F3 goes to the next, Shift+F3 to the one before, around the ends; Escape closes
    // the box and keeps the selection.
    void FindInPlaylist();
    TFindBox *FindBox = nullptr;

    // Repairing a playlist whose files moved (repair.cpp). Find Missing Files lists a folder's
    // tree on a worker thread (a progress window with Cancel after a second) and looks for every
    // missing local entry in it; a summary asks before the found ones are changed, as one step.
    // Replace Folder rewrites every entry under a folder to lie under another, as one step.
    void FindMissingFiles();
    void ReplaceFolder();
    // Whether some local entry's file is known to be gone.
    bool AnyEntryMissing() const;
    // Whether Find Missing Files is looking (for tests).
    bool RepairBusy() const { return m_repairBusy; }
    // Asks for a folder, starting in `Start`; empty when cancelled (replaceable for tests).
    static QString (*ChooseRepairFolder)(QWidget *Parent, const QString &Caption,
                                         const QString &Start);
    // Asks for a line of text, offering `Text`; false when cancelled (replaceable for tests).
    static bool (*AskText)(QWidget *Parent, const QString &Caption, const QString &Label,
                           QString *Text);
    // Lists a folder's tree on the worker (relocate::Tree::list; replaceable for tests).
    static relocate::Tree (*ListTree)(const QByteArray &Root, const std::atomic<bool> *Cancel,
                                      std::atomic<qsizetype> *Found);

    // Reading the entries' tags and lengths from their files (tagreading.cpp): every local entry
    // that comes into the list is read, the rows on screen first, and what its playlist did not
    // say is filled in (EntriesRead tells the rows).
    void SetUpTagReading();
    bool TagReadingBusy() const;
    TTagReaderPool *TagReader() const;
    // What this session read of entry Index's file as it is now; false when it has not been
    // read. It looks at the file on the calling thread; the window asks LookAtEntryFile.
    bool EntryFileTags(int Index, mediatags::FileTags *Tags) const;
    // Looks at entry Index's file away from the window's thread: its size, and its format as
    // its reading found it. EntryFileLooked tells when EntryToolTip holds them.
    void LookAtEntryFile(int Index);
    // What the last look found of entry Index's file (Size -1: no file); false when its file
    // was not the one looked at last.
    bool EntryLookedFile(int Index, qint64 *Size, QString *Format) const;
    // Waits until every entry's file has been read (a save writes what is known), with a
    // progress window after a second; false when the user cancelled it.
    bool FinishTagReading();

    // What is known of the entries (playlistinfo.cpp): lengths in the rows, titles in place of
    // locations, the totals line on the skin below the playlist, an entry's tooltip.
    void SetUpPlaylistInfo();
    QWidget *TotalsLine = nullptr;
    // What the totals line says: "3 selected · 4:05 | 12 entries · 0:47:12" (for tests).
    QString TotalsText() const;
    QString EntryToolTip(int Index) const;
    // Show Titles: rows show "Artist – Title" where it is known; off at every start.
    void SetShowTitles(bool On);
    bool ShowTitles() const;
    // Stable sorts by what is known, entries without it last; one step to undo each.
    void SortByTitle();
    void SortByArtist();
    void SortByAlbum();
    void SortByDuration();
    void SortBy(int Key); // an entrytotals::SortKey

signals:
    // Facts read from the files of entries First..Last were filled in.
    void EntriesRead(int First, int Last);
    // LookAtEntryFile looked at entry Index's file.
    void EntryFileLooked(int Index);
    // What the main window asks of the other windows; the window set connects them.
    // The lamps show the preview's state.
    void LampStateChanged(lamps::State State);
    // The transport windows show at Corner in the layout Locked; they are placed and shaped anew
    // when they are hidden or when Relayout asks for it, and otherwise stay where they are.
    void ControlsShowing(bool Locked, bool Relayout, QPoint Corner);
    void ControlsHiding();
    // A preview opened a medium (of Length milliseconds, with a picture of Video's size): the
    // preview window shows it, and the transport windows come above it.
    void PreviewOpened(QSize Video, int Length);
    // The preview window follows playback to Position; unlike a move by the user, this seeks
    // nowhere.
    void PreviewProgress(int Position);
    void PreviewClosed();
    // The About window shows over the main window's frame Owner.
    void AboutRequested(const QRect &Owner);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateComponents();
    void ConnectEvents();
    // Tab order, accessible names and the window's keyboard shortcuts.
    void ConnectKeyboard();
    void ForgetMinimized();
    // The lamps' state for a player Mode (only while media is open: otherwise stopped).
    static lamps::State LampStateOf(int Mode);

    bool m_placed = false;
    bool m_closed = false;
    bool m_closeAnswered = false; // the coming close needs no question
    bool m_trayChecked = false;
    bool m_trayAvailable = false;
    QObject *m_missing = nullptr;    // the check of missing files (missingfiles.cpp)
    QObject *m_find = nullptr;       // find in the playlist (playlistsearch.cpp)
    QObject *m_tagReading = nullptr; // reading the files' tags (tagreading.cpp)
    bool m_dropBusy = false;
    bool m_openBusy = false;
    bool m_repairBusy = false;
};
