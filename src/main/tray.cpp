#include "velloren.h"

#include "platform/x11.h"
#include "widgets/listbox.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

void TfrmVelloren::WatchTray()
{
    TrayWatch = new QTimer(this);
    TrayWatch->setInterval(1000);
    connect(TrayWatch, &QTimer::timeout, this, &TfrmVelloren::CheckTray);
    TrayWatch->start();
    CheckTray();
}

void TfrmVelloren::AddTrayIcon()
{
    if (m_closed || TrayIcon)
        return;
    TrayIcon = new QSystemTrayIcon(windowIcon(), this);
    TrayIcon->setToolTip(QStringLiteral("Velloren"));
    connect(TrayIcon, &QSystemTrayIcon::activated, this, &TfrmVelloren::TrayIconMessage);
    // A right click (or a panel's own menu request) shows the same menu as a left click.
    TrayIcon->setContextMenu(PopupMenu);
    // Without a tray host the icon is absent until one appears; the taskbar serves meanwhile.
    TrayIcon->show();
}

bool (*TfrmVelloren::TrayAvailable)() = &QSystemTrayIcon::isSystemTrayAvailable;

void TfrmVelloren::CheckTray()
{
    if (m_closed)
        return;
    const bool available = TrayAvailable();
    if (!m_trayChecked || available != m_trayAvailable) {
        const bool before = m_trayChecked;
        m_trayChecked = true;
        m_trayAvailable = available;
        SetTaskbarEntry(!available);
        // The tray the window was minimized to has gone: bring the window back.
        if (before && !available && !isVisible())
            mnuMaxClick();
    }
    // Minimized to the taskbar, which the window leaves where there is a tray (one has appeared,
    // or the window manager minimized the window): minimized to the tray instead. The window
    // manager's word counts, as Qt can miss its changes of the state.
    if (available && Minimized(this)) {
        ForgetMinimized();
        mnuMinClick();
    }
}

void TfrmVelloren::ForgetMinimized()
{
    setWindowState(windowState() & ~Qt::WindowMinimized);
}

void TfrmVelloren::RemoveTrayIcon()
{
    if (TrayWatch)
        TrayWatch->stop();
    if (!TrayIcon)
        return;
    TrayIcon->hide();
    TrayIcon->deleteLater();
    TrayIcon = nullptr;
}

void TfrmVelloren::TrayIconMessage(QSystemTrayIcon::ActivationReason Reason)
{
    // A left click; the tray host reports it once (and a double click as one more), not its
    // press and release. The right click has the icon's own context menu, the same menu.
    if (Reason != QSystemTrayIcon::Trigger && Reason != QSystemTrayIcon::DoubleClick)
        return;
    const QPoint cursor = QCursor::pos();
    if (isVisible())
        activateWindow();
    // The menu opens with its top-left corner at the cursor.
    PopupMenu->popup(cursor);
}

void TfrmVelloren::mnuMinClick()
{
    if (!m_trayAvailable) {
        // Nothing would show a hidden window again: minimize to the taskbar instead. The window
        // stays shown as far as the menu goes. (Qt can still hold the window minimized after the
        // taskbar restored it; forgetting that first makes this a change it passes on.)
        ForgetMinimized();
        showMinimized();
        return;
    }
    SetVisible(false);
    mnuMin->setEnabled(false);
    mnuMax->setEnabled(true);
}

void TfrmVelloren::mnuMaxClick()
{
    // Shown as it was before any minimize, never as a minimized window.
    ForgetMinimized();
    SetVisible(true);
    mnuMin->setEnabled(true);
    mnuMax->setEnabled(false);
}

void TfrmVelloren::mnuLockClick()
{
    // The item toggles its own mark when chosen; the flag is the one source of the new state.
    const bool locked = !ControlsLocked;
    ControlsLocked = locked;
    mnuLock->setChecked(locked);
    ControlsRelayout = true;
    if (lstFiles->Count() > 0)
        ShowControls();
}

void TfrmVelloren::mnuExitClick()
{
    // Asks about unsaved changes like the close tile.
    btnCloseClick();
}
