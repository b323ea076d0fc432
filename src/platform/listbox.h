#pragma once

#include <QListView>

// The playlist list: one full path per entry, multi-select.
class TListBox : public QListView
{
    Q_OBJECT
public:
    explicit TListBox(QWidget *parent);
    int Count() const { return 0; }
};
