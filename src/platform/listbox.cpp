/*
 * Keeps a list of file names as bytes in a Qt model, shows it in a view addressed by row numbers,
 * and adds a list box that edits the rows and takes drops. Edits go from the box to the model,
 * which brackets each one with Qt's begin and end calls so that view and selection follow. Focus
 * (the current index) and selection are separate here: setting one from code leaves the other
 * alone. User actions leave through callbacks, which may be unset.
 */
#include "listbox.h"

#include <QDrag>
#include <QDropEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

// Drops are recognised by the presence of this format alone; the data under it is empty.
const QString kDragFormat = QStringLiteral("application/x-velloren-items");

// Every item gets the list's item height.
class ItemHeightDelegate : public QStyledItemDelegate
{
public:
    ItemHeightDelegate(QObject *parent, int height)
        : QStyledItemDelegate(parent)
        , m_height(height)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), m_height};
    }

private:
    int m_height;
};

} // namespace

int TByteListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is an entry, and entries have no children: only the root has rows.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant TByteListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    if (role == Qt::DisplayRole)
        return QFile::decodeName(m_items[index.row()]);
    // The untouched bytes, since decoding for display may lose bytes that do not fit the file name
    // encoding.
    if (role == Qt::UserRole)
        return m_items[index.row()];
    return {};
}

Qt::ItemFlags TByteListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled |
           Qt::ItemNeverHasChildren;
}

// A row outside 0 to size means the end, so -1 appends. An empty list returns before any signal is
// sent.
void TByteListModel::insert(qsizetype row, const QList<QByteArray> &items)
{
    if (items.isEmpty())
        return;
    if (row < 0 || row > m_items.size())
        row = m_items.size();
    // The last row is inclusive: three items at row 2 are announced as rows 2 to 4.
    beginInsertRows({}, int(row), int(row + items.size() - 1));
    if (m_items.isEmpty()) {
        m_items = items; // shared, not copied entry by entry: a long playlist opens at once
    } else if (row == m_items.size()) {
        m_items.append(items);
    } else {
        // Opens the whole gap at once, then fills it, so the entries behind it move only once.
        m_items.insert(row, items.size(), QByteArray());
        std::copy(items.begin(), items.end(), m_items.begin() + row);
    }
    endInsertRows();
}

void TByteListModel::remove(qsizetype row)
{
    if (row < 0 || row >= m_items.size())
        return;
    beginRemoveRows({}, int(row), int(row));
    m_items.removeAt(row);
    endRemoveRows();
}

void TByteListModel::assign(QList<QByteArray> items)
{
    // A reset drops the view's current index and selection, so a caller that wants a focus sets it
    // afterwards.
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
}

TByteListView::TByteListView(QWidget *parent)
    : QListView(parent)
    , m_model(new TByteListModel(this))
{
    setModel(m_model);
    setItemDelegate(new ItemHeightDelegate(this, kItemHeight));
    // The view may measure one item for all, which holds because the delegate gives every row the
    // same height.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDropIndicatorShown(false);
    setFocusPolicy(Qt::ClickFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QAbstractItemView::clicked, this, [this] {
        if (OnClick)
            OnClick();
    });
}

int TByteListView::ItemIndex() const
{
    const QModelIndex current = selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

// An index out of range takes the focus away. NoUpdate keeps the selection, which the view's own
// setCurrentIndex would change as well.
void TByteListView::SetItemIndex(int index)
{
    if (index < 0 || index >= Count()) {
        selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
        return;
    }
    selectionModel()->setCurrentIndex(m_model->index(index), QItemSelectionModel::NoUpdate);
}

bool TByteListView::Selected(int index) const
{
    return index >= 0 && index < Count() && selectionModel()->isSelected(m_model->index(index));
}

void TByteListView::SetSelected(int index, bool selected)
{
    if (index < 0 || index >= Count())
        return;
    selectionModel()->select(m_model->index(index), selected ? QItemSelectionModel::Select
                                                             : QItemSelectionModel::Deselect);
}

void TByteListView::SetAllSelected(bool selected)
{
    if (!selected) {
        selectionModel()->clearSelection();
        return;
    }
    if (Count() == 0)
        return;
    // One range over all rows makes this a single selection change instead of one for each row.
    selectionModel()->select(QItemSelection(m_model->index(0), m_model->index(Count() - 1)),
                             QItemSelectionModel::Select);
}

// Walks the selected ranges once instead of asking about row after row. With five rows and the
// ranges 0 to 1 and 3 to 3, the mask is true, true, false, true, false.
std::vector<bool> TByteListView::SelectedMask() const
{
    std::vector<bool> mask(size_t(Count()), false);
    const QItemSelection selection = selectionModel()->selection();
    for (const QItemSelectionRange &range : selection)
        for (int row = range.top(); row <= range.bottom() && row < Count(); ++row)
            mask[size_t(row)] = true;
    return mask;
}

int TByteListView::SelCount() const
{
    // Counted from the mask, so a row counts once however the ranges are cut.
    const std::vector<bool> mask = SelectedMask();
    return int(std::count(mask.begin(), mask.end(), true));
}

// Below the entries the answer depends on `existing`: with four rows it is -1 when an entry is
// required, else 4, which InsertItems takes as the end.
int TByteListView::ItemAtPos(QPoint point, bool existing) const
{
    const QModelIndex index = indexAt(point);
    if (index.isValid())
        return index.row();
    return existing ? -1 : Count();
}

void TByteListView::startDrag(Qt::DropActions)
{
    // The items travel by reference: the target reads the source's selection.
    auto *drag = new QDrag(this);
    auto *mime = new QMimeData;
    mime->setData(kDragFormat, QByteArray());
    drag->setMimeData(mime);
    // Returns only when the drag is over, and events are handled meanwhile, so the list may have
    // changed by then. Copy is the sole action offered: the drag itself removes nothing.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

void TByteListView::mouseMoveEvent(QMouseEvent *event)
{
    // The view only prepares a drag on the first move with the button held and starts it on a
    // later one. A busy program gets the moves of a quick drag merged into one, and the release
    // comes next: the drag would be lost. So the move that prepares the drag also starts it once
    // the mouse is far enough from the press.
    const bool prepared = state() == DraggingState;
    QListView::mouseMoveEvent(event);
    if (!prepared && state() == DraggingState)
        QListView::mouseMoveEvent(event);
}

void TByteListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The view goes first, so the callback finds focus and selection up to date.
    QListView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && OnDblClick)
        OnDblClick();
}

void TByteListView::keyPressEvent(QKeyEvent *event)
{
    // The key is reported before the view acts on it, while the old focus stands. `before` is read
    // after that, so a focus moved by the key handler does not count as a click; only a move made
    // by the view does.
    keyDown(event);
    const int before = ItemIndex();
    QListView::keyPressEvent(event);
    if (ItemIndex() != before && OnClick)
        OnClick();
}

TListBox::TListBox(QWidget *parent)
    : TByteListView(parent)
{
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // Replaces the DragOnly mode that the base constructor has set.
    setDragDropMode(QAbstractItemView::DragDrop);
}

void TListBox::Add(const QByteArray &entry)
{
    listModel()->insert(-1, {entry});
}

void TListBox::InsertItems(int index, const QList<QByteArray> &entries)
{
    listModel()->insert(index, entries);
}

void TListBox::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    // Read before the removal, because the selection model moves the current index itself when its
    // row goes. With five rows and the focus on 3, deleting row 1 gives 2 and deleting row 3 keeps
    // 3. With the focus on 4, deleting row 4 gives 3; deleting a sole row gives -1, no focus.
    const int current = ItemIndex();
    listModel()->remove(index);
    // The focus stays at the same place; after the last entry it moves up one.
    if (current >= 0)
        SetItemIndex(current > index ? current - 1 : std::min(current, Count() - 1));
}

void TListBox::Clear()
{
    Assign({}, -1);
}

void TListBox::Assign(QList<QByteArray> entries, int itemIndex)
{
    // Saved before the reset, which loses the scroll position, and restored last, because setting
    // the current index can scroll too.
    const int scroll = verticalScrollBar()->value();
    listModel()->assign(std::move(entries));
    SetItemIndex(itemIndex);
    verticalScrollBar()->setValue(scroll);
}

void TListBox::keyDown(QKeyEvent *event)
{
    if (OnKeyDown)
        OnKeyDown(event->key(), event->modifiers());
}

// Without an OnDragOver callback every drag is refused. The source is null for a drag from another
// program and is passed on as it is; the point is in viewport coordinates, the ones ItemAtPos
// takes.
bool TListBox::accepts(QDropEvent *event) const
{
    if (!event->mimeData()->hasFormat(kDragFormat) || !OnDragOver)
        return false;
    const QPoint p = event->position().toPoint();
    return OnDragOver(event->source(), p.x(), p.y());
}

void TListBox::dragEnterEvent(QDragEnterEvent *event)
{
    if (accepts(event)) {
        // Set explicitly, so the drop is a copy whatever action the held keys propose.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TListBox::dragMoveEvent(QDragMoveEvent *event)
{
    QListView::dragMoveEvent(event); // scrolls near the edges
    // Decided after the base call, whose own verdict on the event is overwritten here.
    if (accepts(event)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TListBox::dropEvent(QDropEvent *event)
{
    // Asked again at the drop itself, since the callback's answer depends on the position. The
    // rows are then left to OnDragDrop; the view's own drop handling is not called.
    if (!accepts(event)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    const QPoint p = event->position().toPoint();
    if (OnDragDrop)
        OnDragDrop(event->source(), p.x(), p.y());
}
