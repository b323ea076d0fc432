/*
 * Constructs the browser controls on Qt's combo boxes and lists; the directory list starts at the
 * process's current directory.
 */
#include "browser.h"

#include <QDir>

TDriveComboBox::TDriveComboBox(QWidget *parent)
    : QComboBox(parent)
{
}

TDirectoryListBox::TDirectoryListBox(QWidget *parent)
    : QListWidget(parent)
    , m_directory(QDir::currentPath())
{
}

TFileListBox::TFileListBox(QWidget *parent)
    : QListWidget(parent)
{
}

TFilterComboBox::TFilterComboBox(QWidget *parent)
    : QComboBox(parent)
{
}
