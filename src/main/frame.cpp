#include "velloren.h"

#include "core/entrypath.h"
#include "core/mask.h"
#include "core/placement.h"
#include "core/playlistimport.h"
#include "core/playlistwrite.h"
#include "platform/mediaplayer.h"
#include "platform/regions.h"
#include "platform/systemmove.h"
#include "platform/x11.h"
#include "widgets/accessible.h"
#include "widgets/bitbtn.h"
#include "widgets/browser.h"
#include "widgets/dialogs.h"
#include "widgets/filedialog.h"
#include "widgets/formpictures.h"
#include "widgets/image.h"
#include "widgets/listbox.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QSessionManager>
#include <QShortcut>
#include <QTimer>

namespace {

QFont browserFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    return font;
}

// A bright ring drawn on the skin around the box or list holding the focus: their own focus
// marks are too faint on the teal boxes to be seen.
class FocusRing : public QWidget
{
public:
    explicit FocusRing(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("FocusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

    void Surround(QWidget *target)
    {
        if (!target) {
            hide();
            return;
        }
        setGeometry(target->geometry().adjusted(-kWidth, -kWidth, kWidth, kWidth));
        // Only the ring itself covers the skin; the box inside stays uncovered.
        setMask(QRegion(rect()) - QRegion(rect().adjusted(kWidth, kWidth, -kWidth, -kWidth)));
        raise();
        show();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0xFF, 0xFF, 0x00));
    }

private:
    static constexpr int kWidth = 2;
};

} // namespace

TfrmVelloren::TfrmVelloren(QWidget *owner)
    : TForm(fsNormal, owner)
{
    CreateComponents();
    ConnectEvents();
    ConnectKeyboard();
    SetUpPlaylistMenu();
    SetUpTagReading();
    SetUpPlaylistSearch();
    SetUpPlaylistInfo();
    move(0, 0);
    Player = new TMediaPlayer(this);
    ControlsLocked = true;
    WatchTray();
    ShapeMainWindow();
    ShapeButtons();
    ShapeBrowserControls();
    update();
}

TfrmVelloren::~TfrmVelloren()
{
    if (PlaylistStream.isOpen())
        PlaylistStream.close();
}

void TfrmVelloren::CreateComponents()
{
    // An ordinary window, so that where no tray holds the program the taskbar and the window
    // manager's minimize and restore serve it; with a tray it leaves the taskbar (tray.cpp).
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Velloren"));
    setWindowIcon(QIcon(QPixmap::fromImage(FormPicture("icon_eyes"))));
    setFixedSize(808, 627);
    QFont font(QStringLiteral("Courier"));
    font.setPixelSize(13);
    setFont(font);
    setAutoFillBackground(true);
    QPalette pal = palette();
    // Dark like the skin's lower rim, so the row below the skin does not show as a light line.
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);

    imgMain = new TImage(this, FormPicture("skin"));
    imgMain->move(0, 0);
    // The skin has no transparent pixels and covers its whole rectangle: the window's black
    // is filled only around it.
    imgMain->setAttribute(Qt::WA_OpaquePaintEvent);
    ToolBar = new TImage(this, FormPicture("toolbar"));
    ToolBar->move(384, 0);
    btnAbout = new TImage(this, FormPicture("about_tile"));
    btnAbout->move(744, 1);
    btnAbout->SetHint(tr("About"));
    btnClose = new TImage(this, FormPicture("close_tile"));
    btnClose->move(760, 1);
    btnClose->SetHint(tr("Exit Program"));

    auto button = [this](const char *glyph, const QString &hint, int left, int top, int width) {
        auto *b = new TBitBtn(this, FormPicture(glyph), hint);
        b->setGeometry(left, top, width, 25);
        return b;
    };
    btnRandomize = button("btn_randomize", tr("Randomize Music List"), 736, 24, 33);
    btnUnSelectAll = button("btn_unselectall", tr("UnSelect All Files"), 688, 24, 33);
    btnSelectAll = button("btn_selectall", tr("Select All Files"), 640, 24, 33);
    btnLaunch = button("btn_launch", tr("Launch Media Player"), 552, 56, 81);
    btnSave = button("btn_save", tr("Save File"), 512, 24, 33);
    btnSave->SetVisible(false);
    btnOpen = button("btn_open", tr("Open File"), 464, 24, 33);
    btnClear = button("btn_clear", tr("Clear List"), 416, 24, 33);

    FilterComboBox = new TFilterComboBox(this);
    FilterComboBox->setGeometry(400, 88, 380, 21);
    DriveComboBox = new TDriveComboBox(this);
    DriveComboBox->setGeometry(24, 120, 265, 19);
    DirectoryListBox = new TDirectoryListBox(this);
    DirectoryListBox->setGeometry(24, 153, 257, 216);
    FileListBox = new TFileListBox(this);
    FileListBox->setGeometry(313, 121, 467, 248);
    lstFiles = new TListBox(this);
    lstFiles->setGeometry(220, 384, 560, 193);
    lstFiles->setFrameShape(QFrame::NoFrame);
    FileListBox->SetMask(mask::filters().front().mask);
    FilterComboBox->SetFilter(mask::filterText());
    FilterComboBox->SetFileList(FileListBox);
    DirectoryListBox->SetFileList(FileListBox);
    DriveComboBox->SetDirList(DirectoryListBox);
    for (QWidget *w : std::initializer_list<QWidget *>{FilterComboBox, DriveComboBox,
                                                       DirectoryListBox, FileListBox, lstFiles}) {
        w->setFont(browserFont());
        QPalette p = w->palette();
        for (auto role : {QPalette::Base, QPalette::Button, QPalette::Window})
            p.setColor(role, QColor(0x00, 0x80, 0x80)); // teal
        for (auto role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
            p.setColor(role, QColor(0xFF, 0xFF, 0x00)); // yellow
        w->setPalette(p);
        w->setAutoFillBackground(true);
    }

    OpenDialog = new TFileDialog(this, TFileDialog::Open, playlistimport::openFilter());
    SaveDialog = new TFileDialog(this, TFileDialog::Save, playlistwrite::saveFilter());

    Timer = new QTimer(this);
    Timer->setInterval(500);

    PopupMenu = new QMenu(this);
    mnuMin = PopupMenu->addAction(tr("Minimize"));
    mnuMax = PopupMenu->addAction(tr("Restore"));
    mnuMax->setEnabled(false);
    PopupMenu->addSeparator();
    mnuLock = PopupMenu->addAction(tr("Locked Controls"));
    mnuLock->setCheckable(true);
    mnuLock->setChecked(true);
    PopupMenu->addSeparator();
    mnuExit = PopupMenu->addAction(tr("Exit"));
}

QString TfrmVelloren::DialogFolder() const
{
    if (FileNamed && !CurrentFile.isEmpty()) {
        // A dialog lists only folders whose names are UTF-8 text: the playlist's folder, or the
        // nearest one above it that it can show.
        QByteArray folder = entrypath::folderOf(Document.file());
        while (!folder.isValidUtf8()) {
            const qsizetype slash = folder.lastIndexOf('/');
            folder = slash <= 0 ? QByteArray("/") : folder.first(slash);
        }
        return QFile::decodeName(folder);
    }
    return DirectoryListBox->Directory();
}

void TfrmVelloren::ConnectEvents()
{
    ToolBar->OnMouseDown = [this](TMouseButton b, TShiftState s, int x, int y) {
        ToolBarMouseDown(b, s, x, y);
    };
    btnClose->OnClick = [this] { btnCloseClick(); };
    btnAbout->OnClick = [this] { btnAboutClick(); };
    connect(btnRandomize, &QAbstractButton::clicked, this, &TfrmVelloren::btnRandomizeClick);
    connect(btnUnSelectAll, &QAbstractButton::clicked, this, &TfrmVelloren::btnUnSelectAllClick);
    connect(btnSelectAll, &QAbstractButton::clicked, this, &TfrmVelloren::btnSelectAllClick);
    connect(btnLaunch, &QAbstractButton::clicked, this, &TfrmVelloren::btnLaunchClick);
    connect(btnSave, &QAbstractButton::clicked, this, &TfrmVelloren::btnSaveClick);
    connect(btnOpen, &QAbstractButton::clicked, this, &TfrmVelloren::btnOpenClick);
    connect(btnClear, &QAbstractButton::clicked, this, &TfrmVelloren::btnClearClick);
    FileListBox->OnDblClick = [this] { FileListBoxDblClick(); };
    lstFiles->OnClick = [this] { lstFilesClick(); };
    lstFiles->OnDblClick = [this] { lstFilesDblClick(); };
    lstFiles->OnDragOver = [this](QObject *s, int x, int y) { return lstFilesDragOver(s, x, y); };
    lstFiles->OnDragDrop = [this](QObject *s, int x, int y) { lstFilesDragDrop(s, x, y); };
    lstFiles->OnDropUris = [this](const QByteArray &u, int x, int y) { lstFilesDropUris(u, x, y); };
    lstFiles->OnKeyDown = [this](int key, Qt::KeyboardModifiers shift) {
        lstFilesKeyDown(key, shift);
    };
    connect(Timer, &QTimer::timeout, this, &TfrmVelloren::TimerTimer);
    connect(mnuMin, &QAction::triggered, this, &TfrmVelloren::mnuMinClick);
    connect(mnuMax, &QAction::triggered, this, &TfrmVelloren::mnuMaxClick);
    connect(mnuLock, &QAction::triggered, this, &TfrmVelloren::mnuLockClick);
    connect(mnuExit, &QAction::triggered, this, &TfrmVelloren::mnuExitClick);
#ifndef QT_NO_SESSIONMANAGER
    // A logout asks about unsaved changes before the session ends; Cancel stops the logout.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &manager) {
        const bool mayEnd = SessionEnding(manager.allowsInteraction());
        manager.release();
        if (!mayEnd)
            manager.cancel();
    });
#endif
}

void TfrmVelloren::ConnectKeyboard()
{
    // Tab goes from the browser to the playlist and on through the command buttons.
    const QList<QWidget *> order = {DriveComboBox, DirectoryListBox, FilterComboBox, FileListBox,
                                    lstFiles,      btnClear,         btnOpen,        btnSave,
                                    btnSelectAll,  btnUnSelectAll,   btnRandomize,   btnLaunch};
    // The boxes and lists (the first five) take the focus from Tab as well as from a click.
    for (QWidget *w : order.first(5))
        w->setFocusPolicy(Qt::StrongFocus);
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    // The window opens with the focus at the start of the round.
    order.first()->setFocus();
    auto *ring = new FocusRing(this);
    connect(qApp, &QApplication::focusChanged, ring,
            [ring, boxes = order.first(5)](QWidget *, QWidget *now) {
                ring->Surround(boxes.contains(now) ? now : nullptr);
            });

    // A combo box on Linux reads out its current choice as its name; what the box is for goes
    // in its description as well.
    for (auto [box, name] : {std::pair<QComboBox *, QString>{DriveComboBox, tr("Drive")},
                             {FilterComboBox, tr("File Type")}}) {
        box->setAccessibleName(name);
        box->setAccessibleDescription(name);
    }
    DirectoryListBox->setAccessibleName(tr("Folders"));
    FileListBox->setAccessibleName(tr("Files"));
    lstFiles->setAccessibleName(tr("Playlist"));
    btnAbout->setAccessibleName(btnAbout->toolTip());
    btnClose->setAccessibleName(btnClose->toolTip());
    // The title strip's tiles are buttons: a screen reader's press clicks them.
    for (TImage *tile : {btnAbout, btnClose})
        accessible::setButtons(tile, {{tile->toolTip(), {}, [tile] {
                                           if (tile->OnClick)
                                               tile->OnClick();
                                       }}});

    FileListBox->installEventFilter(this);
    lstFiles->installEventFilter(this);
    // Escape stops the preview from any of the program's windows, the preview window included
    // (it takes the focus when it opens); a dialog keeps its own Escape.
    auto *stop = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    stop->setContext(Qt::ApplicationShortcut);
    connect(stop, &QShortcut::activated, this, &TfrmVelloren::StopPreview);
    connect(new QShortcut(QKeySequence::Open, this), &QShortcut::activated, this,
            &TfrmVelloren::btnOpenClick);
    // Saving is there when the Save button is.
    connect(new QShortcut(QKeySequence::Save, this), &QShortcut::activated, this, [this] {
        if (btnSave->Visible())
            btnSaveClick();
    });
    // Save As is there at any time.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), this),
            &QShortcut::activated, this, [this] { SavePlaylistAs(); });
}

bool TfrmVelloren::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (watched == FileListBox && FileListBoxKeyPress(key->key(), key->modifiers()))
            return true;
        if (watched == lstFiles && lstFilesKeyPress(key->key(), key->modifiers()))
            return true;
    }
    return TForm::eventFilter(watched, event);
}

void TfrmVelloren::ShapeMainWindow()
{
    try {
        HRGN shape = CreateRoundRectRgn(375, 0, 800, 600, 50, 50);
        CombineRgn(shape, CreateRoundRectRgn(0, 100, 450, 400, 50, 50), RGN_OR);
        CombineRgn(shape, CreateRoundRectRgn(200, 375, 450, 600, 50, 50), RGN_OR);
        SetWindowRgn(this, shape, true);
    } catch (...) {
        Close();
    }
}

void TfrmVelloren::ShapeButtons()
{
    try {
        for (TBitBtn *b : {btnClear, btnOpen, btnSave, btnSelectAll, btnUnSelectAll, btnRandomize})
            SetWindowRgn(b, CreateRoundRectRgn(0, 0, 35, 25, 10, 10), true);
        SetWindowRgn(btnLaunch, CreateRoundRectRgn(0, 0, 85, 25, 10, 10), true);
    } catch (...) {
        Close();
    }
}

void TfrmVelloren::ShapeBrowserControls()
{
    try {
        SetWindowRgn(FilterComboBox, CreateRoundRectRgn(0, 0, 380, 21, 10, 10), true);
        SetWindowRgn(DriveComboBox, CreateRoundRectRgn(0, 0, 265, 19, 10, 10), true);
        SetWindowRgn(DirectoryListBox, CreateRoundRectRgn(0, 0, 265, 216, 20, 20), true);
        SetWindowRgn(FileListBox, CreateRoundRectRgn(0, 0, 468, 248, 20, 20), true);
        SetWindowRgn(lstFiles, CreateRoundRectRgn(0, 0, 561, 193, 20, 20), true);
    } catch (...) {
        Close();
    }
}

void TfrmVelloren::showEvent(QShowEvent *event)
{
    TForm::showEvent(event);
    // Only the program shows the window; the window system's own show events (coming back
    // from minimised, say) are no showing of the window.
    if (event->spontaneous())
        return;
    FormShow();
    if (!m_placed) {
        // First showing: centre on the whole virtual desktop; later showings stay put.
        m_placed = true;
        const QScreen *screen = QGuiApplication::primaryScreen();
        if (screen)
            move(placement::desktopCentre(screen->virtualGeometry(), size()));
    }
}

void TfrmVelloren::contextMenuEvent(QContextMenuEvent *event)
{
    // A right click on the skin or the title strip opens the command menu at the cursor; the
    // lists, the browser boxes and the buttons keep the click to themselves.
    QWidget *under = childAt(event->pos());
    if (under != imgMain && under != ToolBar) {
        event->ignore();
        return;
    }
    PopupMenu->popup(event->globalPos());
}

void TfrmVelloren::FormShow()
{
    btnSave->SetVisible(true);
    for (QWidget *w : std::initializer_list<QWidget *>{
             btnClear, btnOpen, btnSave, btnSelectAll, btnUnSelectAll, btnRandomize, btnLaunch,
             FilterComboBox, DriveComboBox, DirectoryListBox, FileListBox, lstFiles})
        w->repaint();
    Document.shown(lstFiles->Count());
    ShowDocument();
}

void TfrmVelloren::ToolBarMouseDown(TMouseButton Button, TShiftState, int X, int Y)
{
    if (Button == mbLeft)
        StartSystemMove(this, ToolBar, QPoint(X, Y));
}

void TfrmVelloren::btnCloseClick()
{
    if (CloseQuery())
        Close();
}

bool TfrmVelloren::CloseQuery()
{
    if (!Document.asksBeforeClosing())
        return true;
    switch (
        MessageBox(tr("Do you wish to save changes before exiting"), QString(), MB_YESNOCANCEL)) {
    case IDCANCEL:
        return false;
    case IDYES:
        // The window closes only once the list is saved: a cancelled save dialog, a refused
        // overwrite or a file that could not be written keep it open with the list as it was.
        return SavePlaylist();
    default:
        return true;
    }
}

bool TfrmVelloren::SessionEnding(bool MayAsk)
{
    // Without leave to ask nothing can be saved either: the session ends as it must.
    if (MayAsk && !CloseQuery())
        return false;
    // The close that ends the session asks nothing more.
    m_closeAnswered = true;
    return true;
}

void TfrmVelloren::Close()
{
    if (m_closed)
        return;
    // The caller has asked what there was to ask.
    m_closeAnswered = true;
    close();
}

void TfrmVelloren::closeEvent(QCloseEvent *event)
{
    if (m_closed) {
        event->accept();
        return;
    }
    // A close from elsewhere (the window manager's close, Alt+F4) asks as the close tile does.
    if (!m_closeAnswered && !CloseQuery()) {
        event->ignore();
        return;
    }
    m_closed = true;
    FormClose();
    event->accept();
    QCoreApplication::quit();
}

void TfrmVelloren::FormClose()
{
    RemoveTrayIcon();
    // The player is destroyed here and only here; the pointer is cleared so that nothing can
    // reach a destroyed player afterwards.
    delete Player;
    Player = nullptr;
}
