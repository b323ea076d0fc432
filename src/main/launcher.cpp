#include "velloren.h"

void TfrmVelloren::btnLaunchClick() {}
