#include "velloren.h"

#include "app/windowset.h"
#include "platform/listbox.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

namespace {

// Mouse messages the tray icon reports, as the icon's callback carries them.
constexpr int WM_LBUTTONUP = 514;
constexpr int WM_RBUTTONUP = 517;
constexpr int WM_MBUTTONUP = 520;

// The mouse message that ends the user's action on the icon. The tray host reports a left click
// once (and a double click as one more), not its press and release.
int MouseMessageOf(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Trigger:
    case QSystemTrayIcon::DoubleClick:
        return WM_LBUTTONUP;
    case QSystemTrayIcon::Context:
        return WM_RBUTTONUP;
    case QSystemTrayIcon::MiddleClick:
        return WM_MBUTTONUP;
    case QSystemTrayIcon::Unknown:
        break;
    }
    return 0;
}

} // namespace

void TfrmVelloren::AddTrayIcon()
{
    TrayIcon = new QSystemTrayIcon(windowIcon(), this);
    TrayIcon->setToolTip(QStringLiteral("Velloren"));
    connect(TrayIcon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                Dispatch(WM_TRAYICON, MouseMessageOf(reason));
            });
    // A right click (or a panel's own menu request) shows the same menu as a left click.
    TrayIcon->setContextMenu(PopupMenu);
    // Without a tray host the icon is simply absent.
    TrayIcon->show();
}

void TfrmVelloren::RemoveTrayIcon()
{
    if (!TrayIcon)
        return;
    TrayIcon->hide();
    TrayIcon->deleteLater();
    TrayIcon = nullptr;
}

void TfrmVelloren::Dispatch(int Msg, int LParam)
{
    if (Msg == WM_TRAYICON)
        TrayIconMessage(LParam);
}

void TfrmVelloren::TrayIconMessage(int LParam)
{
    if (LParam != WM_LBUTTONUP)
        return;
    const QPoint cursor = QCursor::pos();
    if (isVisible())
        activateWindow();
    // The menu opens with its top-left corner at the cursor.
    PopupMenu->popup(cursor);
}

void TfrmVelloren::mnuMinClick()
{
    frmVelloren->SetVisible(false);
    mnuMin->setEnabled(false);
    mnuMax->setEnabled(true);
}

void TfrmVelloren::mnuMaxClick()
{
    frmVelloren->SetVisible(true);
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
