#include "velloren.h"

void TfrmVelloren::btnAboutClick() {}
