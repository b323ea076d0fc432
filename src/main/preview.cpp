#include "velloren.h"

void TfrmVelloren::PlaySelected() {}
void TfrmVelloren::PausePreview() {}
void TfrmVelloren::StopPreview() {}
void TfrmVelloren::PlayerNotify() {}
void TfrmVelloren::lstFilesClick() {}
void TfrmVelloren::TimerTimer() {}
