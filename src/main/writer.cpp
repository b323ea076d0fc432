#include "velloren.h"

void TfrmVelloren::SavePlaylist() {}
