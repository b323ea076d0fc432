#include "velloren.h"

void TfrmVelloren::UpdateSaveButton() {}
void TfrmVelloren::FileListBoxDblClick() {}
bool TfrmVelloren::lstFilesDragOver(QObject *, int, int)
{
    return false;
}
void TfrmVelloren::lstFilesDragDrop(QObject *, int, int) {}
void TfrmVelloren::lstFilesDblClick() {}
void TfrmVelloren::lstFilesKeyDown(int, Qt::KeyboardModifiers) {}
void TfrmVelloren::btnRandomizeClick() {}
void TfrmVelloren::btnClearClick() {}
void TfrmVelloren::btnSelectAllClick() {}
void TfrmVelloren::btnUnSelectAllClick() {}
void TfrmVelloren::btnSaveClick() {}
void TfrmVelloren::DriveComboBoxChange() {}
void TfrmVelloren::DirectoryListBoxChange() {}
