#pragma once

#include "core/entrylist.h"
#include "core/entrytotals.h"
#include "core/history.h"
#include "core/rowselection.h"

#include <QAbstractItemView>
#include <QAbstractListModel>
#include <QByteArray>
#include <QList>

#include <functional>
#include <vector>

// The items of a list control: byte strings (file names or paths exactly as the file system
// holds them), shown decoded with the file-name encoding. Every change is reported with signals
// for the rows it touches only, so a view keeps its place and its cost follows the change.
class QMimeData;
class TRowSelectionModel;

class TByteListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    const edit::EntryList &entries() const { return m_items; }
    void insert(qsizetype row, const QList<QByteArray> &items);
    void append(edit::EntryList items);
    void remove(qsizetype row);
    // Removes the runs of items (as edit::EntryList::markedRuns gives them): up to
    // edit::EntryList::kMostRunSignals runs with row signals of their own, more as one span.
    qsizetype removeRuns(edit::EntryList::Runs runs);
    // edit::EntryList::moveBlock, reported as a change of the rows that moved.
    // `contentChanged` as there.
    qsizetype moveBlock(const std::vector<bool> &marked, qsizetype target,
                        bool *contentChanged = nullptr);
    // Puts the items in `order` (order[i]: the item to stand at i), a change of the rows that
    // now hold other bytes; false when there are none.
    bool reorder(const std::vector<qsizetype> &order);
    bool reorder(edit::Order order);
    // edit::History::replace: the rows keep their places and take other bytes.
    bool replace(const std::vector<qsizetype> &rows, const QList<QByteArray> &items);
    // edit::History::replaceWhole.
    bool replaceWhole(edit::EntryList items, qsizetype first, qsizetype last);
    // `note` as edit::History::clear.
    void clear(const QByteArray &note = {});
    // Replaces every item: the view starts afresh, with a new history.
    void assign(edit::EntryList items);
    // The same with the items' totals counted already (beside the window).
    void assign(edit::EntryList items, const entrytotals::Totals &totals);
    // Fills in facts found in the items' media files (edit::EntryList::fillIn) for (row, facts)
    // pairs, reported as a change of kFoundRole in the runs of rows that changed: not an edit,
    // so not recorded in the history. Returns those runs.
    static constexpr int kFoundRole = Qt::UserRole + 28;
    std::vector<std::pair<qsizetype, qsizetype>>
    fillIn(const std::vector<std::pair<qsizetype, edit::EntryMeta>> &found);
    // Room for `bytes` more bytes of facts, so filling them in never grows the block on the way.
    void reserveFacts(qsizetype bytes) { m_items.reserve(0, bytes); }
    void squeezeFacts() { m_items.squeeze(); }

    // Every change above is recorded (edit::History) and can be undone and redone, reported
    // with row signals as the change itself was.
    edit::History &history() { return m_history; }
    const edit::History &history() const { return m_history; }
    edit::History::Outcome undo(QByteArray *note = nullptr);
    edit::History::Outcome redo(QByteArray *note = nullptr);

    // What the items add up to (their number and known length), kept up to date with every
    // change of rows: reading it costs nothing whatever the list's length.
    const entrytotals::Totals &totals() const { return m_totals; }
    // An item's length as a row shows it ("3:25"), empty while it is not known.
    static constexpr int kLengthRole = Qt::UserRole + 29;
    // With titles on, a row shows "Artist – Title" (or the title alone) where its entry has a
    // title, and its text otherwise.
    void setShowTitles(bool on);
    bool showTitles() const { return m_showTitles; }

signals:
    // Rows first..last may hold other entries than before, in place (a replace, or its undo or
    // redo): besides dataChanged, for those who look at what the entries name.
    void rowsReplaced(int first, int last);
    void totalsChanged();

private:
    edit::RowSignals rowSignals();
    edit::History::Outcome told(edit::History::Outcome outcome);
    void recount();

    edit::EntryList m_items;
    edit::History m_history;
    entrytotals::Totals m_totals;
    edit::RowSelection::Rows m_inserting; // the rows an insertion is putting in
    bool m_showTitles = false;
};

// A multi-select list of byte strings with uniform item heights, sized for a million items: row
// r stands at r times the item height, so finding, scrolling and painting cost the same for any
// length and a change of rows costs the view nothing per row. Scrolled by whole items.
// ItemIndex is the item holding the focus rectangle, whether or not it is selected. Either list
// starts a drag of its selected items by itself; a drop is reported to the target list's
// OnDragOver/OnDragDrop with the source control and the point in the target's item area.
// The selection is one flag per row, kept in step with the rows as they come and go, so reading
// it, letting it go and the edits of selected rows cost a pass over the rows whatever it holds.
class TByteListView : public QAbstractItemView
{
    Q_OBJECT
public:
    explicit TByteListView(QWidget *parent);

    int Count() const { return int(m_model->entries().size()); }
    QByteArray Item(int index) const;
    // A copy of every item, one block each: for tests and small lists.
    QList<QByteArray> Items() const { return m_model->entries().toList(); }
    const edit::EntryList &Entries() const { return m_model->entries(); }

    int ItemIndex() const;
    void SetItemIndex(int index);
    bool Selected(int index) const;
    void SetSelected(int index, bool selected);
    // Selects or deselects every item.
    void SetAllSelected(bool selected);
    int SelCount() const;
    // Selects the rows `rows` (ascending) and no others, in one change however many they are.
    void SelectRows(const std::vector<qsizetype> &rows);
    // One flag per item, read in one pass over the selection.
    std::vector<bool> SelectedMask() const;
    // The selection as it is kept: one flag per row.
    const edit::RowFlags &SelectedRows() const { return rowSelection().flags(); }
    // The item whose rectangle holds `point` (item-area pixels), -1 for none; with
    // `existing` false a point below the last item gives Count().
    int ItemAtPos(QPoint point, bool existing) const;
    // The first item shown at the top.
    int TopIndex() const;

    std::function<void()> OnClick;
    std::function<void()> OnDblClick;

    static constexpr int kItemHeight = 13;

signals:
    // Rows were selected or let go (not told when rows that go take their selection along).
    void SelectionChanged();

public:
    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;
    void reset() override;

protected:
    TByteListModel *listModel() const { return m_model; }
    // The selected rows, one flag each.
    const edit::RowSelection &rowSelection() const;
    QModelIndexList selectedIndexes() const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    void rowsInserted(const QModelIndex &parent, int first, int last) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = {}) override;

    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &) const override { return false; }
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;

    // Called before the list's own key handling.
    virtual void keyDown(QKeyEvent *) {}
    // Adds what a drag of the selected items carries besides the reference to them.
    virtual void addDragData(QMimeData *) const {}

private:
    // Items that fit whole in the item area, at least one.
    int pageRows() const;
    // The row at item-area height `y`, counted from the top item; any height, even outside.
    qint64 rowAt(int y) const;
    void rowsChanged();
    // Paints the rows first..last again where they are shown.
    void repaintRows(qsizetype first, qsizetype last);

    TByteListModel *m_model;
    TRowSelectionModel *m_selection;
};

// The playlist list: one entry per item, the full path of a media file as bytes.
class TListBox : public TByteListView
{
    Q_OBJECT
public:
    explicit TListBox(QWidget *parent);

    // Appends an entry.
    void Add(const QByteArray &entry);
    // Inserts the entries, in order, as one block before `index`; -1 appends.
    void InsertItems(int index, const QList<QByteArray> &entries);
    // Appends the entries as one block; into an empty list they move without a copy.
    void Append(edit::EntryList entries);
    void Delete(int index);
    // Empties the list; `note` is kept with the change (TByteListModel::clear).
    void Clear(const QByteArray &note = {});
    // Replaces every entry at once (the selection is cleared) and sets the current entry.
    void Assign(const QList<QByteArray> &entries, int itemIndex);
    void Assign(edit::EntryList entries, int itemIndex);
    // Replaces every entry with a list just read, whose `totals` were counted beside the window,
    // in one change: the view starts afresh at its top with no current entry and the list with a
    // new history; the old entries go.
    void Open(edit::EntryList entries, const entrytotals::Totals &totals);
    // Removes the selected entries; the current entry becomes the one that took the place of the
    // old current one (edit::indexAfterRemoval). False when none was selected.
    bool DeleteSelected();
    // The same for the marked entries.
    bool DeleteMarked(const std::vector<bool> &marked);
    // The same for runs of entries (as edit::EntryList::markedRuns gives them).
    bool DeleteRuns(edit::EntryList::Runs runs);
    // Moves the selected entries as one block before the entry at `target` (edit::moveBlock);
    // the first of them becomes the current entry and the selection is cleared. True when the
    // list holds another order than before (a block dropped where it stood gives none).
    bool MoveSelected(int target);
    // Shuffles the entries (edit::shuffle with `seed`); the current entry stays current.
    void Shuffle(quint32 seed);
    // Puts the entries in `order` (order[i]: the entry to stand at i); the current entry stays
    // current. False when no entry now stands where another one's bytes stood.
    bool Reorder(const std::vector<qsizetype> &order);
    bool Reorder(edit::Order order);
    // Gives the entries at `rows` (ascending) the bytes of `entries`, one each, as one change:
    // each keeps its row and what it carries. False when none changed.
    bool ReplaceEntries(const std::vector<qsizetype> &rows, const QList<QByteArray> &entries);
    // The same with the whole list made beside this one: `entries` holds this list's entries
    // but for rows `first`..`last`, some of which were given other locations. O(1).
    bool ReplaceEntries(edit::EntryList entries, int first, int last);

    // Every change of the list is recorded: undoing or redoing one makes the entry at its first
    // row the current one and shows it; the selection is cleared. False when there was nothing
    // to undo (redo). `note` as TByteListModel::undo.
    bool Undo(QByteArray *note = nullptr);
    bool Redo(QByteArray *note = nullptr);
    bool CanUndo() const { return History().canUndo(); }
    bool CanRedo() const { return History().canRedo(); }
    const edit::History &History() const { return listModel()->history(); }
    // Opening a playlist starts a new history; saving marks its state as the saved one.
    void ForgetHistory() { listModel()->history().reset(); }
    void MarkSaved() { listModel()->history().setClean(); }
    // Facts found in the entries' media files (TByteListModel::fillIn).
    std::vector<std::pair<qsizetype, qsizetype>>
    FillIn(const std::vector<std::pair<qsizetype, edit::EntryMeta>> &found)
    {
        return listModel()->fillIn(found);
    }
    void ReserveFacts(qsizetype bytes) { listModel()->reserveFacts(bytes); }
    void SqueezeFacts() { listModel()->squeezeFacts(); }

    // Accept a drag from `source` over the point (item-area pixels)?
    std::function<bool(QObject *source, int x, int y)> OnDragOver;
    std::function<void(QObject *source, int x, int y)> OnDragDrop;
    // Names dropped from another program (or a drag the list does not know): the
    // text/uri-list's bytes and the point. Without it such a drop is refused.
    std::function<void(const QByteArray &uriList, int x, int y)> OnDropUris;
    std::function<void(int key, Qt::KeyboardModifiers shift)> OnKeyDown;

protected:
    void keyDown(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // A drag of entries also carries them as a text/uri-list, for other programs.
    void addDragData(QMimeData *mime) const override;

private:
    enum class Drop { Refused, Items, Uris };
    Drop dropKind(QDropEvent *event) const;
    // Offers a copy while the dragged data can be dropped here, refuses it otherwise.
    void answerDrag(QDragMoveEvent *event) const;
    bool step(bool forward, QByteArray *note);
};
