#pragma once

#include <QObject>
#include <QString>

class QWidget;

// The open and save dialogs. Filter holds label and pattern alternately, separated by "|";
// FilterIndex counts the entries from 1. A component of its owner, destroyed with it.
class TFileDialog : public QObject
{
    Q_OBJECT
public:
    enum Kind { Open, Save };
    TFileDialog(QWidget *owner, Kind kind, const QString &filter);

    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &name) { m_fileName = name; }
    int FilterIndex() const { return m_filterIndex; }
    void SetFilterIndex(int index) { m_filterIndex = index; }
    // The folder the dialog starts in.
    QString InitialDir() const { return m_initialDir; }
    void SetInitialDir(const QString &dir) { m_initialDir = dir; }

    // Shows the dialog; true when the user chose a file.
    bool Execute();

private:
    QWidget *m_owner;
    Kind m_kind;
    QString m_filter;
    QString m_fileName;
    QString m_initialDir;
    int m_filterIndex = 1;
};
