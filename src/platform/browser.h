#pragma once

#include <QComboBox>
#include <QListWidget>

// The linked file-browser controls: drive box -> directory list -> file list <- filter box.
class TDriveComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TDriveComboBox(QWidget *parent);
};

class TDirectoryListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit TDirectoryListBox(QWidget *parent);
    QString Directory() const { return m_directory; }

private:
    QString m_directory;
};

class TFileListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit TFileListBox(QWidget *parent);
    // Reads the directory again with the mask; clears the selection.
    void Update() {}
};

class TFilterComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TFilterComboBox(QWidget *parent);
};
