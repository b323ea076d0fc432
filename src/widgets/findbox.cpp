#include "findbox.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace {

// The skin's colours: its dark blue face, the light edge of its bevels, the lists' teal and
// yellow.
const QColor kFace(0x07, 0x07, 0x82);
const QColor kEdge(0x4d, 0x4d, 0xde);
const QColor kTeal(0x00, 0x80, 0x80);
const QColor kYellow(0xff, 0xff, 0x00);

} // namespace

TFindBox::TFindBox(QWidget *parent)
    : QFrame(parent)
    , m_edit(new QLineEdit(this))
    , m_count(new QLabel(this))
{
    setObjectName(QStringLiteral("FindBox"));
    setAutoFillBackground(false);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 3, 6, 3);
    layout->setSpacing(6);
    auto *label = new QLabel(tr("Find:"), this);
    label->setBuddy(m_edit);
    m_edit->setAccessibleName(tr("Find in the playlist"));
    m_edit->setFrame(false);
    m_edit->setClearButtonEnabled(false);
    m_count->setMinimumWidth(82);
    m_count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QWidget *w : std::initializer_list<QWidget *>{label, m_edit, m_count}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, kTeal);
        p.setColor(QPalette::Text, kYellow);
        p.setColor(QPalette::WindowText, kYellow);
        p.setColor(QPalette::Highlight, kYellow);
        p.setColor(QPalette::HighlightedText, kTeal);
        w->setPalette(p);
    }
    layout->addWidget(label);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_count);
    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::textChanged, this, &TFindBox::TextChanged);
    hide();
}

QString TFindBox::Text() const
{
    return m_edit->text();
}

void TFindBox::Open()
{
    show();
    raise();
    m_edit->setFocus(Qt::ShortcutFocusReason);
    m_edit->selectAll();
}

void TFindBox::SetCount(const QString &count)
{
    m_count->setText(count);
}

QString TFindBox::Count() const
{
    return m_count->text();
}

bool TFindBox::eventFilter(QObject *watched, QEvent *event)
{
    // The box's keys are its own while it has the focus, before the window's shortcuts (Escape
    // stops a preview elsewhere).
    if (watched == m_edit && event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_F3 || key == Qt::Key_Return ||
            key == Qt::Key_Enter) {
            event->accept();
            return true;
        }
    }
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (mods == Qt::ShiftModifier)
                emit PreviousRequested();
            else
                emit NextRequested();
            return true;
        case Qt::Key_F3:
            if (mods == Qt::ShiftModifier)
                emit PreviousRequested();
            else
                emit NextRequested();
            return true;
        case Qt::Key_Escape:
            hide();
            emit Closed();
            return true;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void TFindBox::paintEvent(QPaintEvent *)
{
    // A raised panel of the skin: its face, a light edge at the top and left, a dark one at the
    // bottom and right.
    QPainter p(this);
    p.fillRect(rect(), kFace);
    p.setPen(kEdge);
    p.drawLine(0, 0, width() - 1, 0);
    p.drawLine(0, 0, 0, height() - 1);
    p.setPen(QColor(0x02, 0x02, 0x29));
    p.drawLine(0, height() - 1, width() - 1, height() - 1);
    p.drawLine(width() - 1, 0, width() - 1, height() - 1);
    // The text field sits in a teal well like the lists.
    const QRect well = m_edit->geometry().adjusted(-2, -1, 2, 1);
    p.fillRect(well, kTeal);
    p.setPen(QColor(0x03, 0x03, 0x52));
    p.drawRect(well.adjusted(0, 0, -1, -1));
}
