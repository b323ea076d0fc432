#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QUrl;
class QWidget;

namespace filedialog {
// The bytes of the local file a dialog's URL names (file:// URIs percent-encode a name's bytes,
// so one that is not UTF-8 comes through whole); empty for any other URL.
QByteArray localFile(const QUrl &url);
} // namespace filedialog

// The open and save dialogs. Filter holds label and pattern alternately, separated by "|";
// FilterIndex counts the entries from 1. A component of its owner, destroyed with it.
class TFileDialog : public QObject
{
    Q_OBJECT
public:
    enum Kind { Open, Save };
    TFileDialog(QWidget *owner, Kind kind, const QString &filter);

    QString FileName() const { return m_fileName; }
    // The chosen file's name as bytes: as the dialog gave them, or else the file on disk that
    // FileName stands for (playlistopen::nativeName: a name that is not UTF-8 is looked up).
    QByteArray NativeFileName() const;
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
    QByteArray m_file;
    QString m_initialDir;
    int m_filterIndex = 1;
};
