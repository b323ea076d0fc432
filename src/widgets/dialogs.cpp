/*
 * Shows message boxes, passes file dialogs on to their callers' own code, and can answer both from
 * a script instead. MessageBox() and fileDialog() first record the request, then either take the
 * next queued answer or run the real dialog. Boxes and file dialogs have separate queues, each
 * used first in, first out. ShowMessage() and ShowException() go through MessageBox(), so they are
 * recorded and scripted as well.
 */
#include "dialogs.h"

#include "core/errortext.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QQueue>

namespace dialogs {
namespace {

bool g_scripted = false;
QQueue<int> g_answers;
QQueue<FileAnswer> g_fileAnswers;
QList<Question> g_asked;
QList<FileRequest> g_fileRequests;

} // namespace

// Switches the mode only: queued answers and records stay, and answers may be queued beforehand.
void scriptAnswers(bool on)
{
    g_scripted = on;
}

void answerNext(int answer)
{
    g_answers.enqueue(answer);
}

void answerNextFile(const FileAnswer &answer)
{
    g_fileAnswers.enqueue(answer);
}

// Refers to the live record: later questions appear in it, and clearRecord() empties it.
const QList<Question> &asked()
{
    return g_asked;
}

const QList<FileRequest> &fileRequests()
{
    return g_fileRequests;
}

void clearRecord()
{
    g_asked.clear();
    g_fileRequests.clear();
    g_answers.clear();
    g_fileAnswers.clear();
}

FileAnswer fileDialog(const FileRequest &request, FileAnswer (*run)(const FileRequest &, void *),
                      void *context)
{
    g_fileRequests.append(request);
    // `run` is not called in scripted mode; with no answer queued, a default FileAnswer is
    // returned.
    if (g_scripted)
        return g_fileAnswers.isEmpty() ? FileAnswer{} : g_fileAnswers.dequeue();
    return run(request, context);
}

} // namespace dialogs

namespace {

int closingAnswer(unsigned flags)
{
    // The low four bits choose the set of buttons; the rest, such as the icon, must not affect the
    // match.
    switch (flags & 0xF) {
    case MB_YESNOCANCEL:
    case MB_OKCANCEL:
        return IDCANCEL;
    case MB_YESNO:
        return IDNO;
    default:
        return IDOK;
    }
}

int runBox(const QString &text, const QString &caption, unsigned flags)
{
    QMessageBox box;
    box.setWindowTitle(caption);
    box.setText(text);
    box.setIcon((flags & MB_ICONERROR) ? QMessageBox::Critical : QMessageBox::NoIcon);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // Pairs each button with its ID, so that the click can be turned into the caller's answer.
    QList<QPair<QAbstractButton *, int>> buttons;
    auto add = [&](const QString &label, QMessageBox::ButtonRole role, int id) {
        buttons.append({box.addButton(label, role), id});
    };
    switch (flags & 0xF) {
    case MB_YESNOCANCEL:
        add(QObject::tr("&Yes"), QMessageBox::YesRole, IDYES);
        add(QObject::tr("&No"), QMessageBox::NoRole, IDNO);
        add(QObject::tr("Cancel"), QMessageBox::RejectRole, IDCANCEL);
        break;
    case MB_YESNO:
        add(QObject::tr("&Yes"), QMessageBox::YesRole, IDYES);
        add(QObject::tr("&No"), QMessageBox::NoRole, IDNO);
        break;
    case MB_OKCANCEL:
        add(QObject::tr("OK"), QMessageBox::AcceptRole, IDOK);
        add(QObject::tr("Cancel"), QMessageBox::RejectRole, IDCANCEL);
        break;
    default:
        add(QObject::tr("OK"), QMessageBox::AcceptRole, IDOK);
        break;
    }
    // The first button added, Yes or OK, is the one Enter presses.
    box.setDefaultButton(qobject_cast<QPushButton *>(buttons.front().first));
    // The last button is the lone OK or Cancel. For Yes and No alone, the Escape button is left to
    // Qt.
    if (buttons.size() == 1 || (flags & 0xF) == MB_YESNOCANCEL || (flags & 0xF) == MB_OKCANCEL)
        box.setEscapeButton(buttons.back().first);
    // Runs an event loop of its own, so other events are handled while the box is open.
    box.exec();
    for (const auto &[button, id] : buttons)
        if (box.clickedButton() == button)
            return id;
    // Reached when none of the buttons counts as clicked.
    return closingAnswer(flags);
}

} // namespace

int MessageBox(const QString &text, const QString &caption, unsigned flags)
{
    const QString shown = caption.isEmpty() ? QStringLiteral("Velloren") : caption;
    // The caption is recorded as shown, with the default already filled in.
    dialogs::g_asked.append({text, shown, flags});
    // An unscripted question is answered as if the box had been closed: IDNO for Yes and No, for
    // example.
    if (dialogs::g_scripted)
        return dialogs::g_answers.isEmpty() ? closingAnswer(flags) : dialogs::g_answers.dequeue();
    return runBox(text, shown, flags);
}

void ShowMessage(const QString &text)
{
    MessageBox(text, QApplication::applicationDisplayName(), MB_OK);
}

void ShowException(const QString &message)
{
    MessageBox(errortext::withFullStop(message), QStringLiteral("Velloren"), MB_OK | MB_ICONERROR);
}
