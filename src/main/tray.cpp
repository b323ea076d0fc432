#include "velloren.h"

void TfrmVelloren::AddTrayIcon() {}
void TfrmVelloren::RemoveTrayIcon() {}
void TfrmVelloren::TrayIconMessage(int) {}
void TfrmVelloren::mnuMinClick() {}
void TfrmVelloren::mnuMaxClick() {}
void TfrmVelloren::mnuLockClick() {}
void TfrmVelloren::mnuExitClick() {}
