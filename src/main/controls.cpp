#include "velloren.h"

void TfrmVelloren::ShowControls() {}
void TfrmVelloren::HideControls() {}
