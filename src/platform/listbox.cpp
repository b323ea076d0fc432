#include "listbox.h"

TListBox::TListBox(QWidget *parent)
    : QListView(parent)
{
}
