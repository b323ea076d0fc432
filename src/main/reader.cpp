#include "velloren.h"

void TfrmVelloren::btnOpenClick() {}
void TfrmVelloren::LoadPlaylist(const QString &) {}
