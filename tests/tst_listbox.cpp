/*
 * Drives a TListBox through keys, mouse clicks, edits and accessibility queries and checks its
 * selection, current row, scroll position and painting. Each test gets a fresh list of 1000
 * entries in an area of ten whole rows, so the expected numbers follow from those two figures.
 * Painting is observed by swapping in delegates that record what they are asked to draw. Selection
 * is checked in two ways: against a plain vector of flags that goes through the same edits, and
 * against a stock QListView given the same actions.
 */
#include "widgets/listbox.h"

#include <QAccessible>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QtTest>

#include <numeric>

// The playlist's list control on its own: rows placed by arithmetic, the keys and clicks of a
// multi-select list, the scroll position through edits, and a million entries.
class tst_ListBox : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before every test function and again for every data row, so no row sees
    // the edits of the one before.
    void init();
    void cleanup();
    void keys_data();
    void keys();
    void clicks_data();
    void clicks();
    void scrollKeptThroughEdits();
    void millionEntries();
    void changedRowsRepainted_data();
    void changedRowsRepainted();
    void accessible();
    void selectionThroughEdits_data();
    void selectionThroughEdits();
    void selectionLikeQListView_data();
    void selectionLikeQListView();

private:
    // Entry i is "/m/i.mp3", so an entry's text tells which row it came from.
    static QList<QByteArray> entries(int count);
    // Owns the list. Delegates made in the tests are its children and go with it.
    std::unique_ptr<TListBox> m_list;
};

namespace {

// init() sizes the list by this and checks that the scroll bar's page step agrees.
constexpr int kPage = 10; // whole rows in the test's item area

// Counts the rows painted.
class CountingDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Mutable because paint() is const in the base class.
    mutable int painted = 0;
    // The row numbers in the order painted; a row painted twice is in here twice.
    mutable QList<int> rows;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        ++painted;
        rows << index.row();
        QStyledItemDelegate::paint(painter, option, index);
    }
};

// Records whether each row painted was painted as selected.
class PaintedSelection : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Keyed by row, so the last painting of a row is the one kept.
    mutable QMap<int, bool> selected;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // The view sets this flag in the option before it calls the delegate, so it shows what the
        // view believes about the row.
        selected.insert(index.row(), option.state.testFlag(QStyle::State_Selected));
        QStyledItemDelegate::paint(painter, option, index);
    }
};

struct Key
{
    // The modifiers have a default, so a plain key can be written as {Qt::Key_Down} in the data
    // tables.
    int key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

} // namespace

// The macro specialises a Qt template and has to stand at global scope, which is why the unnamed
// namespace is closed here and opened again below.
Q_DECLARE_METATYPE(QList<Key>)

namespace {

// What the user does to a list, in the test of the selection against a stock list view.
struct Action
{
    enum Kind { Click, Press, ScrollTo } kind = Click;
    int row = 0; // Press: the key
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

Action click(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return {Action::Click, row, modifiers};
}

Action press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return {Action::Press, key, modifiers};
}

// Rows outside the area cannot be clicked, so actions on far rows begin with this.
Action scrollTo(int row)
{
    return {Action::ScrollTo, row, {}};
}

// Takes the base class so that the same action can be played on the stock view and on TListBox.
void act(QAbstractItemView *view, const Action &a)
{
    // For a Press, row holds a key code, and the index looked up here is not used.
    const QModelIndex index = view->model()->index(a.row, 0);
    switch (a.kind) {
    case Action::Click:
        // An item view takes mouse events on its viewport, and visualRect() is in the viewport's
        // coordinates. Keys go to the view itself.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, a.modifiers,
                          view->visualRect(index).center());
        break;
    case Action::Press:
        QTest::keyClick(view, Qt::Key(a.row), a.modifiers);
        break;
    case Action::ScrollTo:
        // Puts the same row at the top of both views, so the rows just after it are on screen in
        // each.
        view->scrollTo(index, QAbstractItemView::PositionAtTop);
        break;
    }
}

} // namespace

Q_DECLARE_METATYPE(QList<Action>)

QList<QByteArray> tst_ListBox::entries(int count)
{
    QList<QByteArray> all;
    for (int i = 0; i < count; ++i)
        all << "/m/" + QByteArray::number(i) + ".mp3";
    return all;
}

void tst_ListBox::init()
{
    // Without a parent the list is a window of its own, which can be shown and given the focus.
    m_list = std::make_unique<TListBox>(nullptr);
    // With no frame the whole height is item area, which the next line relies on.
    m_list->setFrameShape(QFrame::NoFrame);
    // Ten whole rows and 5 pixels more, so an eleventh row is partly shown.
    m_list->resize(300, kPage * TByteListView::kItemHeight + 5);
    m_list->Assign(entries(1000), 0);
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
    m_list->setFocus();
    // The partly shown row does not count towards a page.
    QCOMPARE(m_list->verticalScrollBar()->pageStep(), kPage);
}

void tst_ListBox::cleanup()
{
    m_list.reset();
}

void tst_ListBox::keys_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<Key>>("keys");
    // The current row after the keys, and in the next column the first row shown.
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("top");
    // The selected rows: a run from `first` to `last`, -1 for none.
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    QTest::newRow("down") << 3 << QList<Key>{{Qt::Key_Down}} << 4 << 0 << 4 << 4;
    QTest::newRow("up at the top stays") << 0 << QList<Key>{{Qt::Key_Up}} << 0 << 0 << 0 << 0;
    // The last of 1000 rows at the bottom of a ten-row area puts row 990 at the top.
    QTest::newRow("end") << 3 << QList<Key>{{Qt::Key_End}} << 999 << 990 << 999 << 999;
    QTest::newRow("end then home")
        << 3 << QList<Key>{{Qt::Key_End}, {Qt::Key_Home}} << 0 << 0 << 0 << 0;
    // The first press goes from row 2 to row 9, the last whole row shown, without scrolling. The
    // second goes nine rows on, to 18, and row 9 is now at the top.
    QTest::newRow("page down goes to the page's last row, then a page on")
        << 2 << QList<Key>{{Qt::Key_PageDown}, {Qt::Key_PageDown}} << 18 << 9 << 18 << 18;
    // End changes nothing at row 999; page up then goes to the first row shown, 990.
    QTest::newRow("page up at the end")
        << 999 << QList<Key>{{Qt::Key_End}, {Qt::Key_PageUp}} << 990 << 990 << 990 << 990;
    QTest::newRow("shift down selects a run")
        << 5 << QList<Key>{{Qt::Key_Down, shift}, {Qt::Key_Down, shift}} << 7 << 0 << 5 << 7;
    // The run is measured from row 5, where it began: 4 to 5, then 5 alone, then 5 to 6.
    QTest::newRow("shift up and back")
        << 5 << QList<Key>{{Qt::Key_Up, shift}, {Qt::Key_Down, shift}, {Qt::Key_Down, shift}} << 6
        << 0 << 5 << 6;
    QTest::newRow("shift end selects to the last row")
        << 995 << QList<Key>{{Qt::Key_End, shift}} << 999 << 990 << 995 << 999;
    QTest::newRow("shift page down")
        << 0 << QList<Key>{{Qt::Key_PageDown, shift}} << 9 << 0 << 0 << 9;
    // Selecting everything leaves the current row where it was.
    QTest::newRow("ctrl A selects all")
        << 4 << QList<Key>{{Qt::Key_A, Qt::ControlModifier}} << 4 << 0 << 0 << 999;
}

void tst_ListBox::keys()
{
    QFETCH(int, start);
    QFETCH(QList<Key>, keys);
    QFETCH(int, current);
    QFETCH(int, top);
    QFETCH(int, first);
    QFETCH(int, last);
    // Makes the row current and selected, and the place from which runs with shift are measured.
    m_list->setCurrentIndex(m_list->model()->index(start, 0));
    for (const Key &k : keys)
        QTest::keyClick(m_list.get(), Qt::Key(k.key), k.modifiers);
    QCOMPARE(m_list->ItemIndex(), current);
    QCOMPARE(m_list->TopIndex(), top);
    // Every row is looked at, not only the run, so a row left selected elsewhere fails too and is
    // named by its number.
    const std::vector<bool> mask = m_list->SelectedMask();
    for (int row = 0; row < m_list->Count(); ++row)
        QVERIFY2(mask[size_t(row)] == (row >= first && row <= last),
                 qPrintable(QString::number(row)));
}

void tst_ListBox::clicks_data()
{
    QTest::addColumn<QList<int>>("rows");
    // Runs in step with rows: click i uses modifiers[i], and 0 stands for none. They are kept as
    // int and turned back into flags for the click.
    QTest::addColumn<QList<int>>("modifiers");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("current");
    const int shift = Qt::ShiftModifier;
    const int ctrl = Qt::ControlModifier;
    QTest::newRow("click") << QList<int>{2} << QList<int>{0} << QList<int>{2} << 2;
    QTest::newRow("another click") << QList<int>{2, 6} << QList<int>{0, 0} << QList<int>{6} << 6;
    QTest::newRow("shift click") << QList<int>{2, 5} << QList<int>{0, shift}
                                 << QList<int>{2, 3, 4, 5} << 5;
    // The run reaches up from the first click, and the current row is its upper end, 3.
    QTest::newRow("shift click upwards")
        << QList<int>{5, 3} << QList<int>{0, shift} << QList<int>{3, 4, 5} << 3;
    QTest::newRow("ctrl clicks") << QList<int>{1, 4, 8} << QList<int>{0, ctrl, ctrl}
                                 << QList<int>{1, 4, 8} << 8;
    // The shift click selects 1 to 3, then the ctrl click drops 2. Row 2 becomes current although
    // it is no longer selected.
    QTest::newRow("ctrl click takes one away")
        << QList<int>{1, 3, 2} << QList<int>{0, shift, ctrl} << QList<int>{1, 3} << 2;
}

void tst_ListBox::clicks()
{
    QFETCH(QList<int>, rows);
    QFETCH(QList<int>, modifiers);
    QFETCH(QList<int>, selected);
    QFETCH(int, current);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // The rows in the data are all below kPage, so each is on screen without scrolling.
        const QPoint p = m_list->visualRect(m_list->model()->index(rows[i], 0)).center();
        QTest::mouseClick(m_list->viewport(), Qt::LeftButton, Qt::KeyboardModifiers(modifiers[i]),
                          p);
    }
    QList<int> got;
    const std::vector<bool> mask = m_list->SelectedMask();
    for (int row = 0; row < m_list->Count(); ++row)
        if (mask[size_t(row)])
            got << row;
    QCOMPARE(got, selected);
    QCOMPARE(m_list->ItemIndex(), current);
    // The count is asked for separately and has to agree with the mask.
    QCOMPARE(m_list->SelCount(), selected.size());
}

void tst_ListBox::scrollKeptThroughEdits()
{
    m_list->scrollTo(m_list->model()->index(500, 0), QAbstractItemView::PositionAtTop);
    QCOMPARE(m_list->TopIndex(), 500);
    // Goes in at the end, as row 1000, far below the area.
    m_list->Add("/m/new.mp3");
    QCOMPARE(m_list->TopIndex(), 500);
    // Takes out entry 999, not the one just added, and brings the list back to 1000 rows.
    m_list->Delete(999);
    QCOMPARE(m_list->TopIndex(), 500);
    // One row above the area and one below. What is kept is the top row's number: with row 10
    // gone, row 500 holds the entry that was in 501.
    m_list->SetSelected(10, true);
    m_list->SetSelected(700, true);
    QVERIFY(m_list->DeleteSelected());
    QCOMPARE(m_list->TopIndex(), 500);
    m_list->Shuffle(7);
    QCOMPARE(m_list->TopIndex(), 500);
    // Undo shows the entry it brings back.
    QVERIFY(m_list->Undo());
    // The first undo takes back the shuffle, this one the deletion of rows 10 and 700.
    QVERIFY(m_list->Undo());
    // A top row from 1 to 10 means that row 10 is among the ten whole rows shown.
    QVERIFY(m_list->TopIndex() <= 10 && m_list->TopIndex() + kPage > 10);
    // Taking the rows below away brings the last ones into the area.
    m_list->scrollTo(m_list->model()->index(m_list->Count() - 1, 0));
    for (int i = 0; i < 5; ++i)
        m_list->Delete(m_list->Count() - 1);
    // With 995 rows left, a top row of 990 would leave half the area empty, so the list moves up
    // to 985.
    QCOMPARE(m_list->TopIndex(), m_list->Count() - kPage);
    // Two pixels into the tenth row of the area, which has to be the last entry.
    QCOMPARE(m_list->ItemAtPos({5, (kPage - 1) * TByteListView::kItemHeight + 2}, true),
             m_list->Count() - 1);
}

void tst_ListBox::millionEntries()
{
    // setItemDelegate() does not take ownership, so the list is made the parent.
    auto *counting = new CountingDelegate(m_list.get());
    m_list->setItemDelegate(counting);
    edit::EntryList million;
    for (int i = 0; i < 1000000; ++i)
        million.append("/m/" + QByteArray::number(i));
    m_list->Assign(std::move(million), 0);
    m_list->scrollTo(m_list->model()->index(999999, 0));
    QCOMPARE(m_list->TopIndex(), 1000000 - kPage);
    const QRect last = m_list->visualRect(m_list->model()->index(999999, 0));
    // The last row fills the tenth place; the 5 pixels below it stay empty.
    QCOMPARE(last.top(), (kPage - 1) * TByteListView::kItemHeight);
    QCOMPARE(m_list->ItemAtPos(last.center(), true), 999999);
    // Below the last row the answer depends on the second argument: false gives the row count, as
    // a place to insert at, and true gives -1 for no item.
    QCOMPARE(m_list->ItemAtPos(last.center() + QPoint(0, 3 * TByteListView::kItemHeight), false),
             1000000);
    QCOMPARE(m_list->ItemAtPos(last.center() + QPoint(0, 3 * TByteListView::kItemHeight), true),
             -1);
    // Only the rows in the area are painted, partly shown ones included.
    counting->painted = 0;
    // repaint() paints before it returns, so the count can be read at once.
    m_list->viewport()->repaint();
    QVERIFY(counting->painted > 0 && counting->painted <= kPage + 1);
    // A shift click from the top to the last row selects them all as one run.
    m_list->setCurrentIndex(m_list->model()->index(0, 0));
    // The point was taken while the last row was at the bottom of the area. It hits that row only
    // because making row 0 current leaves the scroll position alone.
    QTest::mouseClick(m_list->viewport(), Qt::LeftButton, Qt::ShiftModifier, last.center());
    QCOMPARE(m_list->SelCount(), 1000000);
    // Counts ranges, not rows: a million selected rows have to be held as one range.
    QCOMPARE(m_list->selectionModel()->selection().size(), 1);
}

void tst_ListBox::changedRowsRepainted_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QList<int>>("repainted");
    // The list shows rows 500 to 509 and part of 510.
    QList<int> shown;
    for (int row = 500; row <= 510; ++row)
        shown << row;
    // The eleven rows on screen are expected, not the thousand that changed.
    QTest::newRow("every row") << 0 << 999 << shown;
    QTest::newRow("the rows above") << 10 << 499 << QList<int>();
    QTest::newRow("the rows below") << 511 << 900 << QList<int>();
    // Turning around an odd number of rows leaves the middle one as it was. Here that is row 251,
    // above the area, so each row expected did change.
    QTest::newRow("from above into the area") << 0 << 502 << QList<int>{500, 501, 502};
    QTest::newRow("from the area on") << 508 << 999 << QList<int>{508, 509, 510};
}

// A change of many rows paints again the changed rows in the area, and no other.
void tst_ListBox::changedRowsRepainted()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QList<int>, repainted);
    auto *counting = new CountingDelegate(m_list.get());
    m_list->setItemDelegate(counting);
    m_list->scrollTo(m_list->model()->index(500, 0), QAbstractItemView::PositionAtTop);
    // Whatever repaint the scroll and the new delegate asked for is done first.
    QCoreApplication::processEvents();
    m_list->viewport()->repaint();
    QCoreApplication::processEvents();
    // From here on, only painting caused by the reordering is recorded.
    counting->rows.clear();
    // The rows first..last turned around.
    std::vector<qsizetype> order(size_t(m_list->Count()));
    std::iota(order.begin(), order.end(), 0);
    // The end of the range is exclusive, hence the 1. A reversal is its own inverse, so it makes
    // no difference whether order maps new rows to old or old to new.
    std::reverse(order.begin() + first, order.begin() + last + 1);
    // The model is called directly because the test needs to choose exactly which rows change.
    auto *model = qobject_cast<TByteListModel *>(m_list->model());
    QVERIFY(model->reorder(order));
    // The first row of the range now holds what was in the last: for 508 to 999, row 508 shows
    // "/m/999.mp3".
    QCOMPARE(m_list->Item(first), entries(1000)[last]);
    // The repaint asked for is a posted event.
    QCoreApplication::processEvents();
    QList<int> rows = counting->rows;
    // Rows may be painted in any order and more than once; only which ones matters.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QCOMPARE(rows, repainted);
}

void tst_ListBox::accessible()
{
    m_list->setAccessibleName(QStringLiteral("Playlist"));
    // Qt keeps the interface in its own cache, so the test does not delete it.
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(m_list.get());
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Playlist"));
    // All entries are children, not just the ten on screen.
    QCOMPARE(list->childCount(), 1000);
    m_list->SetSelected(2, true);
    QAccessibleInterface *item = list->child(2);
    QVERIFY(item);
    QCOMPARE(item->role(), QAccessible::ListItem);
    QCOMPARE(item->text(QAccessible::Name), QStringLiteral("/m/2.mp3"));
    QVERIFY(item->state().selected);
    // Compares pointers: the item has to lead back to the same list interface.
    QCOMPARE(item->parent(), list);
    QCOMPARE(list->indexOfChild(item), 2);
    const QRect r = item->rect();
    // Both rect() and childAt() use screen coordinates. The answer has to be the very item that
    // child(2) gave.
    QCOMPARE(list->childAt(r.center().x(), r.center().y()), item);
    // After a change of rows an item is read afresh.
    m_list->Delete(0);
    QCOMPARE(list->childCount(), 999);
    // With row 0 gone, row 2 holds what was entry 3. The child is asked for again, as the item
    // from before the deletion may no longer be used.
    QCOMPARE(list->child(2)->text(QAccessible::Name), QStringLiteral("/m/3.mp3"));
}

void tst_ListBox::selectionThroughEdits_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("edit");
    // Rows 1, 3, 5 up to 999: five hundred runs of one row.
    QList<int> everyOther; // more runs than the selection model's own ranges mirror
    for (int row = 1; row < 1000; row += 2)
        everyOther << row;
    const QList<std::pair<const char *, QList<int>>> selections = {
        {"none", {}},
        {"first", {0}},
        {"a run", {3, 4, 5, 6}},
        {"runs apart", {2, 40, 41, 998, 999}},
        {"every other", everyOther},
    };
    // Each edit is combined with each selection, 55 rows in all. The text also picks the branch in
    // the test, so a new edit needs a branch there; without one the list would be compared
    // unedited and pass.
    for (const char *edit : {"add", "insert two at 4", "delete 4", "delete the last",
                             "delete selected", "move selected to the top", "shuffle", "clear",
                             "select all", "undo an insert", "redo an insert"})
        for (const auto &[name, rows] : selections)
            QTest::addRow("%s, %s selected", edit, name) << rows << QString::fromLatin1(edit);
}

void tst_ListBox::selectionThroughEdits()
{
    QFETCH(QList<int>, selected);
    QFETCH(QString, edit);
    for (int row : std::as_const(selected))
        m_list->SetSelected(row, true);
    // The rows selected, kept plainly: rows put in are not selected, rows taken out take their
    // flags with them, and a command that moves or removes the selected ones lets them all go.
    std::vector<bool> expected(1000, false);
    for (int row : std::as_const(selected))
        expected[size_t(row)] = true;
    const auto inserted = [&](int row, int count) {
        expected.insert(expected.begin() + row, size_t(count), false);
    };
    // Takes its size from the list, so it has to be called after the edit.
    const auto none = [&] { expected.assign(size_t(m_list->Count()), false); };
    if (edit == "add") {
        m_list->Add("/m/new.mp3");
        inserted(1000, 1);
    } else if (edit == "insert two at 4") {
        m_list->InsertItems(4, {"/m/a.mp3", "/m/b.mp3"});
        // With rows 3 to 6 selected, 3 stays and the other three move on to 6, 7 and 8.
        inserted(4, 2);
    } else if (edit == "delete 4") {
        m_list->Delete(4);
        // With rows 3 to 6 selected, the flag of 4 goes and the later ones move up, leaving 3 to
        // 5.
        expected.erase(expected.begin() + 4);
    } else if (edit == "delete the last") {
        m_list->Delete(999);
        expected.pop_back();
    } else if (edit == "delete selected") {
        // Returns false when nothing is selected; the list then keeps its 1000 rows.
        QCOMPARE(m_list->DeleteSelected(), !selected.isEmpty());
        none();
    } else if (edit == "move selected to the top") {
        m_list->MoveSelected(0);
        none();
    } else if (edit == "shuffle") {
        m_list->Shuffle(99);
        none();
    } else if (edit == "clear") {
        m_list->Clear();
        none();
    } else if (edit == "select all") {
        m_list->SetAllSelected(true);
        expected.assign(1000, true);
    } else if (edit == "undo an insert") {
        m_list->InsertItems(4, {"/m/a.mp3"});
        QVERIFY(m_list->Undo());
        none();
    } else if (edit == "redo an insert") {
        m_list->InsertItems(4, {"/m/a.mp3"});
        QVERIFY(m_list->Undo());
        // The undo has let the selection go, so it is made again to give the redo something to
        // clear.
        for (int row : std::as_const(selected))
            m_list->SetSelected(row, true);
        QVERIFY(m_list->Redo());
        none();
    }
    QCOMPARE(m_list->Count(), int(expected.size()));
    QCOMPARE(m_list->SelectedMask(), expected);
    QCOMPARE(m_list->SelCount(), int(std::count(expected.begin(), expected.end(), true)));
    // Rows beside the edits and at both ends. After an edit that shortens the list some no longer
    // exist; after a clear the last entry is -1.
    for (int row : {0, 4, 5, 998, 999, m_list->Count() - 1})
        if (row >= 0 && row < m_list->Count())
            QCOMPARE(m_list->Selected(row), bool(expected[size_t(row)]));
    // What is painted as selected is what the list holds.
    auto *painted = new PaintedSelection(m_list.get());
    m_list->setItemDelegate(painted);
    m_list->viewport()->repaint();
    // Makes sure the loop below has something to check: a list with rows must have painted some.
    QVERIFY(m_list->Count() == 0 || !painted->selected.isEmpty());
    for (auto it = painted->selected.cbegin(); it != painted->selected.cend(); ++it)
        QVERIFY2(it.value() == expected[size_t(it.key())], qPrintable(QString::number(it.key())));
}

void tst_ListBox::selectionLikeQListView_data()
{
    QTest::addColumn<QList<int>>("preselected");
    // No expected rows are given: what the stock view does after each action is the measure.
    QTest::addColumn<QList<Action>>("actions");
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    QList<int> everyOther;
    for (int row = 0; row < 1000; row += 2)
        everyOther << row;
    // Both shift clicks measure from row 2, so the second one shortens the run.
    QTest::newRow("click, shift click, shift click back")
        << QList<int>{} << QList<Action>{click(2), click(8, shift), click(5, shift)};
    QTest::newRow("ctrl clicks in and out, then shift from the last")
        << QList<int>{}
        << QList<Action>{click(1), click(4, ctrl), click(6, ctrl), click(4, ctrl), click(9, shift)};
    // The current row goes 5, 6, 7, 6, 5, 4, so the run shrinks to nothing and then grows on the
    // other side of its start.
    QTest::newRow("shift arrows both ways") << QList<int>{}
                                            << QList<Action>{click(5),
                                                             press(Qt::Key_Down, shift),
                                                             press(Qt::Key_Down, shift),
                                                             press(Qt::Key_Up, shift),
                                                             press(Qt::Key_Up, shift),
                                                             press(Qt::Key_Up, shift)};
    QTest::newRow("ctrl A, then a click on a selected row")
        << QList<int>{} << QList<Action>{click(3), press(Qt::Key_A, ctrl), click(6)};
    // Ctrl with an arrow moves the current row to 4 without selecting it; space then toggles it
    // three times.
    QTest::newRow("ctrl space toggles the current row")
        << QList<int>{}
        << QList<Action>{click(3), press(Qt::Key_Down, ctrl), press(Qt::Key_Space, ctrl),
                         press(Qt::Key_Space, ctrl), press(Qt::Key_Space, ctrl)};
    // Rows far past the first runs of a selection of many runs.
    QTest::newRow("ctrl click takes a row out of many runs")
        << everyOther << QList<Action>{scrollTo(600), click(604, ctrl), click(606, ctrl)};
    // Only even rows are preselected, so 701 is a gap between two runs.
    QTest::newRow("ctrl click adds a row to many runs")
        << everyOther << QList<Action>{scrollTo(700), click(701, ctrl)};
    // Row 802 is one of the selected rows.
    QTest::newRow("a click on a selected row of many runs keeps it alone")
        << everyOther << QList<Action>{scrollTo(800), click(802)};
    // The ctrl click fills the gap at 503, and the shift click then has to deal with the runs
    // between there and 507.
    QTest::newRow("shift click among many runs")
        << everyOther << QList<Action>{scrollTo(500), click(503, ctrl), click(507, shift)};
}

void tst_ListBox::selectionLikeQListView()
{
    QFETCH(QList<int>, preselected);
    QFETCH(QList<Action>, actions);
    // A stock list view of the same rows, as tall, with the same kind of selection.
    QStringList texts;
    for (const QByteArray &e : m_list->Items())
        texts << QString::fromLatin1(e);
    QStringListModel model(texts);
    QListView stock;
    stock.setModel(&model);
    stock.setSelectionMode(QAbstractItemView::ExtendedSelection);
    stock.setDragEnabled(true);
    stock.setDragDropMode(QAbstractItemView::DragOnly);
    // The string model's rows can be edited, so without this a key or click could open an editor
    // in the stock view.
    stock.setEditTriggers(QAbstractItemView::NoEditTriggers);
    stock.setUniformItemSizes(true);
    // The same size shows the same rows, so a click on a row finds it on screen in both.
    stock.resize(m_list->size());
    stock.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stock));
    // The list starts without a current row, and the test sets none in the stock view either.
    m_list->SetItemIndex(-1);
    for (int row : std::as_const(preselected)) {
        m_list->SetSelected(row, true);
        // Select adds the row without touching the others or the current row.
        stock.selectionModel()->select(model.index(row), QItemSelectionModel::Select);
    }
    for (qsizetype i = 0; i < actions.size(); ++i) {
        // The views are two windows and only one can have the focus, so it is handed over before
        // each key.
        if (actions[i].kind == Action::Press)
            stock.setFocus();
        act(&stock, actions[i]);
        if (actions[i].kind == Action::Press)
            m_list->setFocus();
        act(m_list.get(), actions[i]);
        const QString step = QStringLiteral("after action %1").arg(i);
        // Compared after every action, so a difference is reported at the step where it first
        // appears.
        QCOMPARE(m_list->ItemIndex(), stock.currentIndex().row());
        for (int row = 0; row < model.rowCount(); ++row)
            QVERIFY2(m_list->Selected(row) == stock.selectionModel()->isSelected(model.index(row)),
                     qPrintable(step + QStringLiteral(", row %1").arg(row)));
    }
}

// Supplies main() with an application object. The moc file below holds the meta object through
// which Qt Test finds the private slots.
QTEST_MAIN(tst_ListBox)
#include "tst_listbox.moc"
