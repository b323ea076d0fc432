/*
 * Gives the same edits to two implementations and compares them after each edit. flags() draws its
 * edits as it goes, while likeQt() replays a list of steps, written out by hand or made beforehand
 * by randomSteps(). Such a list fits only the row count it was made for, because its steps name
 * rows by number. The random seeds are fixed, so a failing row fails again in the same way.
 */
#include "core/rowselection.h"

#include <QItemSelectionModel>
#include <QStringListModel>
#include <QtTest>

#include <random>

using edit::RowFlags;
using edit::RowSelection;

// The selection of a list as one flag per row: the flags against a plain vector of bools, and
// the selection against Qt's own selection model told the same changes and the same rows coming
// and going.
class tst_RowSelection : public QObject
{
    Q_OBJECT
private slots:
    void flags_data();
    void flags();
    void likeQt_data();
    void likeQt();
};

namespace {

// One change of a selection, or of the rows under it.
struct Step
{
    enum Kind { Select, Insert, Remove } kind = Select;
    int first = 0;
    int last = 0; // Select: the last row; Insert and Remove: the number of rows
    QItemSelectionModel::SelectionFlags command = QItemSelectionModel::NoUpdate;
};

using Steps = QList<Step>;

Step sel(int first, int last, QItemSelectionModel::SelectionFlags command)
{
    return {Step::Select, first, last, command};
}

// Takes a row and a count, where sel() takes two rows: ins(5, 3) puts in rows 5 to 7.
Step ins(int row, int count)
{
    return {Step::Insert, row, count, {}};
}

Step rem(int row, int count)
{
    return {Step::Remove, row, count, {}};
}

// Random steps over a list of about `rows` rows, with the commands a view gives.
Steps randomSteps(quint32 seed, int rows, int count)
{
    using F = QItemSelectionModel;
    const QItemSelectionModel::SelectionFlags commands[] = {
        F::ClearAndSelect,
        F::Select,
        F::Deselect,
        F::Toggle,
        F::SelectCurrent,
        F::ToggleCurrent,
        F::Current | F::Deselect,
        F::Clear,
        F::Clear | F::Select | F::Current,
    };
    std::mt19937 random(seed);
    // The remainder of the raw generator output does not depend on the standard library, so a seed
    // gives the same steps everywhere. An n of 0 counts as 1, which avoids a division by zero.
    const auto below = [&](int n) { return int(random() % quint32(std::max(n, 1))); };
    Steps steps;
    // Follows the row count through the steps, so that each step names rows that exist when it is
    // replayed. On an empty list only an insertion adds a step, so the result can hold fewer than
    // `count` steps.
    int size = rows;
    for (int i = 0; i < count; ++i) {
        const int kind = below(10);
        if (kind == 0) {
            const int n = 1 + below(70);
            // The row can equal size, which appends.
            steps << ins(below(size + 1), n);
            size += n;
        } else if (kind == 1 && size > 0) {
            const int row = below(size);
            const int n = 1 + below(std::min(70, size - row));
            steps << rem(row, n);
            size -= n;
        } else if (size > 0) {
            const int first = below(size);
            // Kinds below 5 give short runs of 1 to 3 rows, the others runs of up to 150, cut at
            // the last row.
            const int last = std::min(size - 1, first + below(kind < 5 ? 3 : 150));
            steps << sel(first, last, commands[below(int(std::size(commands)))]);
        }
    }
    return steps;
}

} // namespace

// The macro specialises a Qt template, so it stands outside the unnamed namespace. It lets Steps
// be a column type in likeQt_data().
Q_DECLARE_METATYPE(Steps)

void tst_RowSelection::flags_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<quint32>("seed");
    // Sizes about the edges of a 64-row word.
    for (int rows : {0, 1, 63, 64, 65, 127, 128, 129, 300})
        for (quint32 seed : {1u, 2u, 3u})
            QTest::addRow("%d rows, seed %u", rows, seed) << rows << seed;
}

// Makes 400 random edits to RowFlags and to a vector of bools, then checks the flags and what is
// derived from them (count, runs, next set and clear row) against the vector.
void tst_RowSelection::flags()
{
    QFETCH(int, rows);
    QFETCH(quint32, seed);
    std::mt19937 random(seed);
    const auto below = [&](qsizetype n) {
        return qsizetype(random() % quint32(std::max<qsizetype>(n, 1)));
    };
    RowFlags flags;
    flags.reset(rows);
    std::vector<bool> plain(size_t(rows), false);
    for (int i = 0; i < 400; ++i) {
        const qsizetype size = qsizetype(plain.size());
        const qsizetype first = below(size + 1);
        const qsizetype length = below(std::min<qsizetype>(size - first, 140) + 1);
        // set() and flip() take the last row, inclusive. A length of 0 makes last = first - 1, an
        // empty run that must change nothing; on an empty list that is 0 to -1.
        const qsizetype last = first + length - 1;
        switch (below(5)) {
        case 0:
        case 1: {
            const bool on = below(2) == 0;
            flags.set(first, last, on);
            for (qsizetype r = first; r <= last; ++r)
                plain[size_t(r)] = on;
            break;
        }
        case 2:
            flags.flip(first, last);
            for (qsizetype r = first; r <= last; ++r)
                plain[size_t(r)] = !plain[size_t(r)];
            break;
        case 3: {
            // New rows come in clear. Up to 140 of them can shift the rows behind by more than two
            // 64-row words.
            const qsizetype count = 1 + below(140);
            flags.insert(first, count);
            plain.insert(plain.begin() + first, size_t(count), false);
            break;
        }
        case 4:
            flags.remove(first, length);
            plain.erase(plain.begin() + first, plain.begin() + first + length);
            break;
        }
        QCOMPARE(flags.size(), qsizetype(plain.size()));
        QVERIFY2(flags.toBools() == plain, qPrintable(QStringLiteral("step %1").arg(i)));
        QCOMPARE(flags.count(), qsizetype(std::count(plain.begin(), plain.end(), true)));
        QCOMPARE(flags.any(), flags.count() > 0);
        // Pairs compare with ==, so the check needs no equality operator on Run.
        const auto pairs = [](const edit::EntryList::Runs &runs) {
            std::vector<std::pair<qsizetype, qsizetype>> out;
            for (const edit::EntryList::Run &run : runs)
                out.emplace_back(run.first, run.count);
            return out;
        };
        QVERIFY2(pairs(flags.runs()) ==
                     pairs(edit::EntryList::markedRuns(plain, qsizetype(plain.size()))),
                 qPrintable(QStringLiteral("step %1").arg(i)));
        // The next set and the next clear row from a few places.
        for (qsizetype from : {qsizetype(0), below(size + 1), size}) {
            const qsizetype n = qsizetype(plain.size());
            qsizetype set = std::max<qsizetype>(from, 0);
            while (set < n && !plain[size_t(set)])
                ++set;
            qsizetype clear = std::max<qsizetype>(from, 0);
            while (clear < n && plain[size_t(clear)])
                ++clear;
            // With no such row left, the answer is the row count. `size` was read before the edit,
            // so after a removal `from` can lie past the end: with 65 rows cut to 55, asking from
            // 65 must give 55.
            QCOMPARE(flags.next(from), std::min(set, n));
            QCOMPARE(flags.nextClear(from), std::min(clear, n));
        }
    }
}

void tst_RowSelection::likeQt_data()
{
    using F = QItemSelectionModel;
    QTest::addColumn<int>("rows");
    QTest::addColumn<Steps>("steps");
    QTest::newRow("a click, then another")
        << 20 << Steps{sel(3, 3, F::ClearAndSelect), sel(7, 7, F::ClearAndSelect)};
    // A Shift click or Shift arrow replaces the run from the anchor it made before.
    QTest::newRow("shift extends and comes back")
        << 20
        << Steps{sel(3, 3, F::ClearAndSelect), sel(3, 9, F::ClearAndSelect | F::Current),
                 sel(3, 5, F::ClearAndSelect | F::Current)};
    // SelectCurrent replaces the change still pending, while a plain Select makes it final first.
    // So 8 to 10 replaces 8 to 12, and rows 1 and 4 stay selected.
    QTest::newRow("ctrl clicks, then a shift run from the last")
        << 20
        << Steps{sel(1, 1, F::ClearAndSelect), sel(4, 4, F::Select), sel(8, 8, F::Select),
                 sel(8, 12, F::SelectCurrent), sel(8, 10, F::SelectCurrent)};
    QTest::newRow("ctrl takes one out of a run")
        << 20 << Steps{sel(2, 9, F::ClearAndSelect), sel(5, 5, F::Deselect)};
    QTest::newRow("a current deselection taken back")
        << 20
        << Steps{sel(0, 19, F::Select), sel(4, 12, F::Current | F::Deselect),
                 sel(6, 7, F::Current | F::Deselect)};
    // The first toggle leaves 2 to 4 and 7 to 9. ToggleCurrent then replaces that toggle instead
    // of adding to it, so 0 to 3 is flipped against 2 to 6, giving 0, 1, 4, 5 and 6.
    QTest::newRow("toggle across the edge of a run")
        << 20 << Steps{sel(2, 6, F::Select), sel(5, 9, F::Toggle), sel(0, 3, F::ToggleCurrent)};
    // Clear empties the whole selection, not just the row passed with it.
    QTest::newRow("select all, clear")
        << 200 << Steps{sel(0, 199, F::ClearAndSelect), sel(0, 0, F::Clear)};
    // The run 2 to 9 splits into 2 to 4 and 8 to 12, and the row put in at the top moves both down
    // by one.
    QTest::newRow("rows put in inside a run are not selected")
        << 20 << Steps{sel(2, 9, F::ClearAndSelect), ins(5, 3), ins(0, 1), ins(23, 2)};
    // Rows 8 to 16 go. Rows 17 to 20 move up to 8 to 11 and join 5 to 7, and the last removal
    // shifts the joined run to 4 to 10.
    QTest::newRow("rows taken out across a run's ends")
        << 30 << Steps{sel(5, 9, F::Select), sel(15, 20, F::Select), rem(8, 9), rem(0, 1)};
    // The insertion moves 3 to 8 down to 5 to 10 and makes it final, so the last SelectCurrent
    // adds row 4 instead of replacing the run.
    QTest::newRow("rows coming make the current change final")
        << 20
        << Steps{sel(3, 3, F::ClearAndSelect), sel(3, 8, F::SelectCurrent), ins(0, 2),
                 sel(4, 4, F::SelectCurrent)};
    QTest::newRow("every other row of 300, then the middle taken out") << 300 << [] {
        Steps s;
        for (int r = 0; r < 300; r += 2)
            s << sel(r, r, F::Select);
        // Removing an odd number of rows moves the even rows behind the gap to odd places: row 202
        // becomes 101.
        s << rem(100, 101) << ins(50, 64) << sel(0, 0, F::Deselect);
        return s;
    }();
    for (quint32 seed = 1; seed <= 12; ++seed)
        QTest::addRow("random %u", seed) << 150 << randomSteps(seed, 150, 120);
}

void tst_RowSelection::likeQt()
{
    QFETCH(int, rows);
    QFETCH(Steps, steps);
    QStringList texts;
    for (int r = 0; r < rows; ++r)
        texts << QString::number(r);
    QStringListModel model(texts);
    // This model listens to the list model and follows its row changes by itself; `ours` has to be
    // told through inserted() and removed().
    QItemSelectionModel qt(&model);
    RowSelection ours;
    ours.reset(rows);
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const Step &s = steps[i];
        switch (s.kind) {
        case Step::Select: {
            qt.select(QItemSelection(model.index(s.first), model.index(s.last)), s.command);
            const std::vector<bool> before = ours.flags().toBools();
            // The reported span may be wider than the real change; only a changed row outside it
            // fails.
            const RowSelection::Rows touched = ours.select({{s.first, s.last}}, s.command);
            // The rows told as changed hold every row that changed (a view paints them again).
            const std::vector<bool> after = ours.flags().toBools();
            for (int r = 0; r < ours.size(); ++r)
                if (before[size_t(r)] != after[size_t(r)])
                    QVERIFY2(r >= touched.first && r <= touched.last,
                             qPrintable(QStringLiteral("step %1, row %2").arg(i).arg(r)));
            break;
        }
        case Step::Insert:
            QVERIFY(model.insertRows(s.first, s.last));
            // For this kind s.last is a count, not a row.
            ours.inserted(s.first, s.last);
            break;
        case Step::Remove:
            QVERIFY(model.removeRows(s.first, s.last));
            ours.removed(s.first, s.last);
            break;
        }
        QCOMPARE(ours.size(), qsizetype(model.rowCount()));
        for (int r = 0; r < model.rowCount(); ++r)
            QVERIFY2(ours.isSelected(r) == qt.isSelected(model.index(r)),
                     qPrintable(QStringLiteral("step %1, row %2").arg(i).arg(r)));
    }
}

// The Qt models used here need no window system, so a core application is enough.
QTEST_GUILESS_MAIN(tst_RowSelection)
#include "tst_rowselection.moc"
