#include "velloren.h"

#include "core/entrysearch.h"
#include "core/streamurl.h"
#include "widgets/findbox.h"
#include "widgets/listbox.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// The Add URL dialog: one URL a line; `problems`, when not empty, says why the lines given
// again in `text` were not added the last time.
std::optional<QString> askUrls(QWidget *parent, const QString &text, const QString &problems)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QCoreApplication::translate("TfrmVelloren", "Add URL"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *label = new QLabel(
        QCoreApplication::translate("TfrmVelloren", "URLs of streams or network files, one a line "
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
    QPushButton *add = buttons->addButton(QCoreApplication::translate("TfrmVelloren", "Add"),
                                          QDialogButtonBox::AcceptRole);
    add->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    edit->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return edit->toPlainText();
}

// Find in the playlist: the folded texts of the entries, made when the box opens and again after
// the list changed, and the rows the text found.
class PlaylistFind : public QObject
{
public:
    explicit PlaylistFind(TfrmVelloren *form)
        : QObject(form)
        , m_form(form)
    {
        TFindBox *box = form->FindBox;
        connect(box, &TFindBox::TextChanged, this, [this](const QString &text) { search(text); });
        connect(box, &TFindBox::NextRequested, this, [this] { go(true); });
        connect(box, &TFindBox::PreviousRequested, this, [this] { go(false); });
        connect(box, &TFindBox::Closed, this, [this] { close(); });
        // Rows that come, go or change make the texts and the rows found stale; rows whose
        // files told their titles are folded again on their own.
        QAbstractItemModel *model = form->lstFiles->model();
        const auto stale = [this] { m_stale = true; };
        connect(model, &QAbstractItemModel::rowsInserted, this, stale);
        connect(model, &QAbstractItemModel::rowsRemoved, this, stale);
        connect(model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &first, const QModelIndex &last, const QList<int> &roles) {
                    if (roles == QList<int>{TByteListModel::kFoundRole})
                        refold(first.row(), last.row());
                    else
                        m_stale = true;
                });
        connect(model, &QAbstractItemModel::modelReset, this, stale);
        connect(model, &QAbstractItemModel::layoutChanged, this, stale);
    }

    void open()
    {
        m_form->FindBox->Open();
        if (!m_form->FindBox->Text().isEmpty())
            search(m_form->FindBox->Text());
    }

    // Selects the entries the text is found in, and goes to the first.
    void search(const QString &text)
    {
        if (m_stale || m_index.size() != m_form->lstFiles->Count()) {
            m_index.build(m_form->lstFiles->Entries());
            m_stale = false;
        }
        m_refolded = false;
        m_matches = m_index.find(text);
        TListBox *list = m_form->lstFiles;
        list->SelectRows(m_matches);
        if (!m_matches.empty())
            show(0);
        else
            m_form->FindBox->SetCount(text.isEmpty() ? QString() : tr("No matches"));
    }

    void go(bool forward)
    {
        if (m_stale || m_refolded)
            search(m_form->FindBox->Text());
        const qsizetype at = entrysearch::step(m_matches, m_form->lstFiles->ItemIndex(), forward);
        if (at >= 0)
            show(at);
    }

    void close()
    {
        // The selection stays; the texts are let go until the box opens again.
        m_index.clear();
        m_matches = {};
        m_stale = true;
        m_form->lstFiles->setFocus(Qt::OtherFocusReason);
    }

private:
    // Rows first..last have other facts: while the texts are kept, those rows' are made again.
    void refold(int first, int last)
    {
        if (m_stale || m_index.size() != m_form->lstFiles->Count())
            return; // made afresh at the next search anyway
        if (!m_index.refold(m_form->lstFiles->Entries(), first, last))
            m_stale = true;
        m_refolded = true; // the rows found may be others now
    }

    void show(qsizetype at)
    {
        TListBox *list = m_form->lstFiles;
        const int row = int(m_matches[size_t(at)]);
        list->SetItemIndex(row);
        list->scrollTo(list->model()->index(row, 0));
        m_form->FindBox->SetCount(tr("%1 of %2").arg(at + 1).arg(m_matches.size()));
    }

    static QString tr(const char *text)
    {
        return QCoreApplication::translate("PlaylistFind", text);
    }

    TfrmVelloren *m_form;
    entrysearch::Index m_index;
    std::vector<qsizetype> m_matches;
    bool m_stale = true;
    bool m_refolded = false;
};

} // namespace

std::optional<QString> (*TfrmVelloren::AskUrls)(QWidget *, const QString &,
                                                const QString &) = askUrls;

void TfrmVelloren::SetUpPlaylistSearch()
{
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_U), this), &QShortcut::activated, this,
            &TfrmVelloren::AddUrl);
    // The box lies over the playlist's top right corner, beside its scroll bar.
    FindBox = new TFindBox(this);
    FindBox->setFont(lstFiles->font());
    const QRect list = lstFiles->geometry();
    const int bar = lstFiles->verticalScrollBar()->sizeHint().width();
    FindBox->setGeometry(list.right() - bar - 262, list.top() + 1, 262, 23);
    auto *find = new PlaylistFind(this);
    m_find = find;
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this), &QShortcut::activated, this,
            &TfrmVelloren::FindInPlaylist);
    // F3 goes on finding with the focus back in the list, while the box is open.
    for (const auto &[keys, direction] : {std::pair{QKeySequence(Qt::Key_F3), true},
                                          std::pair{QKeySequence(Qt::SHIFT | Qt::Key_F3), false}}) {
        const bool forward = direction;
        connect(new QShortcut(keys, this), &QShortcut::activated, this, [this, find, forward] {
            if (FindBox->isVisible())
                find->go(forward);
        });
    }
}

void TfrmVelloren::FindInPlaylist()
{
    static_cast<PlaylistFind *>(m_find)->open();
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
        problems =
            (lines.refused.size() == 1
                 ? QCoreApplication::translate("TfrmVelloren", "This line was not added:")
                 : QCoreApplication::translate("TfrmVelloren", "These lines were not added:")) +
            QLatin1Char('\n') + why.join(QLatin1Char('\n'));
    }
}
