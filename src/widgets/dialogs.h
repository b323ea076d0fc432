#pragma once

#include <QList>
#include <QString>

// Message boxes as the program asks them: text, caption (without one the box is titled with the
// program's name, "Velloren") and the
// buttons and icon flags below. The first button is the default.
enum MessageBoxFlags : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_ICONERROR = 0x10,
};
enum MessageBoxAnswer { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

int MessageBox(const QString &text, const QString &caption, unsigned flags);
// A plain box with the application title as caption and an OK button.
void ShowMessage(const QString &text);
// The error box: caption "Velloren", the message with a full stop as needed, an error icon.
void ShowException(const QString &message);

// Test seam: while answers are scripted no window opens; every question is recorded and answered
// from the queue (an empty queue answers like closing the box: Cancel, No or OK).
namespace dialogs {

struct Question
{
    QString text;
    QString caption; // as shown
    unsigned flags;
};

struct FileRequest
{
    bool save;
    QString filter;
    int filterIndex;
    QString directory = {}; // where the dialog starts (empty: where it likes)
};

struct FileAnswer
{
    bool accepted = false;
    QString fileName;
    int filterIndex = 1;
    // The chosen file's name as bytes, when the dialog gave them (a desktop dialog that answers
    // with file:// URIs keeps a name that is not UTF-8); empty when it gave text alone.
    QByteArray file = {};
};

void scriptAnswers(bool on);
void answerNext(int answer);
void answerNextFile(const FileAnswer &answer);
const QList<Question> &asked();
const QList<FileRequest> &fileRequests();
void clearRecord();

// Used by the file dialogs: returns the scripted answer, or runs `run` when not scripted.
FileAnswer fileDialog(const FileRequest &request, FileAnswer (*run)(const FileRequest &, void *),
                      void *context);

} // namespace dialogs
