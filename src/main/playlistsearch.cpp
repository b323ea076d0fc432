#include "velloren.h"

#include "core/streamurl.h"
#include "widgets/listbox.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// The Add URL dialog: one URL a line; `problems`, when not empty, says why the lines given
// again in `text` were not added the last time.
std::optional<QString> askUrls(QWidget *parent, const QString &text, const QString &problems)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Add URL"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *label = new QLabel(QStringLiteral("URLs of streams or network files, one a line "
                                            "(http, https, rtsp, rtmp, mms, ftp, smb...):"),
                             &dialog);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto *edit = new QPlainTextEdit(&dialog);
    edit->setObjectName(QStringLiteral("urls"));
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->setTabChangesFocus(true);
    edit->setPlainText(text);
    edit->setMinimumSize(480, 120);
    label->setBuddy(edit);
    layout->addWidget(edit);
    if (!problems.isEmpty()) {
        auto *refused = new QLabel(problems, &dialog);
        refused->setObjectName(QStringLiteral("refused"));
        refused->setWordWrap(true);
        refused->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(refused);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, &dialog);
    QPushButton *add = buttons->addButton(QStringLiteral("Add"), QDialogButtonBox::AcceptRole);
    add->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    edit->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return edit->toPlainText();
}

} // namespace

std::optional<QString> (*TfrmVelloren::AskUrls)(QWidget *, const QString &,
                                                const QString &) = askUrls;

void TfrmVelloren::SetUpPlaylistSearch()
{
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_U), this), &QShortcut::activated, this,
            &TfrmVelloren::AddUrl);
}

void TfrmVelloren::AddUrl()
{
    QString text;
    QString problems;
    for (;;) {
        const std::optional<QString> answer = AskUrls(this, text, problems);
        if (!answer)
            return;
        const streamurl::Lines lines = streamurl::readLines(*answer);
        if (!lines.accepted.isEmpty())
            AddToPlaylist(-1, lines.accepted);
        if (lines.refused.isEmpty())
            return;
        // The refused lines come back for the user to mend, each with its reason.
        QStringList why;
        for (qsizetype i = 0; i < lines.refused.size(); ++i)
            why.append(QStringLiteral("%1: %2").arg(lines.refused[i], lines.reasons[i]));
        text = lines.refused.join(QLatin1Char('\n'));
        problems = (lines.refused.size() == 1 ? QStringLiteral("This line was not added:\n")
                                              : QStringLiteral("These lines were not added:\n")) +
                   why.join(QLatin1Char('\n'));
    }
}
