#include "core/edit.h"
#include "core/history.h"

#include <QtTest>

#include <algorithm>

using edit::EntryList;
using edit::History;

namespace {

QList<QByteArray> listOf(const EntryList &list)
{
    return list.toList();
}

QList<QByteArray> numbered(int count)
{
    QList<QByteArray> out;
    for (int i = 0; i < count; ++i)
        out << "/m/" + QByteArray::number(i) + ".mp3";
    return out;
}

std::vector<bool> marksOf(const QStringList &rows, qsizetype count)
{
    std::vector<bool> marked(size_t(count), false);
    for (const QString &row : rows)
        if (row.toInt() < count)
            marked[size_t(row.toInt())] = true;
    return marked;
}

// A copy of the list kept only through the row signals, as a view's model sees it: after every
// command it must hold what the list holds.
struct Shadow
{
    const EntryList *list = nullptr;
    QList<QByteArray> rows;
    qsizetype first = -1;
    qsizetype last = -1;
    int signalsSeen = 0;

    edit::RowSignals signalsFor()
    {
        return {[this](qsizetype f, qsizetype l) {
                    QCOMPARE_GE(f, 0);
                    QCOMPARE_LE(f, rows.size());
                    QCOMPARE_LE(f, l);
                    first = f;
                    last = l;
                    ++signalsSeen;
                },
                [this] {
                    QCOMPARE(list->size(), rows.size() + (last - first + 1));
                    for (qsizetype i = first; i <= last; ++i)
                        rows.insert(i, list->at(i).toByteArray());
                },
                [this](qsizetype f, qsizetype l) {
                    QCOMPARE_GE(f, 0);
                    QCOMPARE_LT(l, rows.size());
                    QCOMPARE(list->size(), rows.size());
                    first = f;
                    last = l;
                    ++signalsSeen;
                },
                [this] {
                    rows.remove(first, last - first + 1);
                    QCOMPARE(list->size(), rows.size());
                },
                [this](qsizetype f, qsizetype l) {
                    QCOMPARE_LT(l, list->size());
                    for (qsizetype i = f; i <= l; ++i)
                        rows[i] = list->at(i).toByteArray();
                    ++signalsSeen;
                }};
    }
};

// Runs one scripted command on the history and on a plain list of entries, the reference.
// Commands: "i ROW names..." insert, "a names..." append, "r ROWS..." remove, "m TARGET ROWS..."
// move, "s SEED" shuffle, "v" reverse, "c" clear, "p ROW name ROW name..." replace in place
// (rows ascending), "w ROW name ROW name..." the same through a whole list made beside.
void run(const QString &command, History &history, EntryList &list, QList<QByteArray> &expected,
         const edit::RowSignals &rows)
{
    QStringList words = command.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString verb = words.takeFirst();
    if (verb == QLatin1String("i") || verb == QLatin1String("a")) {
        const qsizetype row = verb == QLatin1String("i") ? words.takeFirst().toInt() : -1;
        QList<QByteArray> names;
        for (const QString &w : std::as_const(words))
            names << w.toUtf8();
        if (verb == QLatin1String("i"))
            history.insert(list, row, names, rows);
        else
            history.append(list, EntryList::fromList(names), rows);
        const qsizetype at = row < 0 || row > expected.size() ? expected.size() : row;
        for (qsizetype k = 0; k < names.size(); ++k)
            expected.insert(at + k, names[k]);
    } else if (verb == QLatin1String("r")) {
        const auto marked = marksOf(words, list.size());
        history.removeMarked(list, marked, rows);
        edit::removeMarked(expected, marked);
    } else if (verb == QLatin1String("m")) {
        const qsizetype target = words.takeFirst().toInt();
        const auto marked = marksOf(words, list.size());
        history.moveBlock(list, marked, target, rows);
        edit::moveBlock(expected, marked, target);
    } else if (verb == QLatin1String("s") || verb == QLatin1String("v")) {
        std::vector<qsizetype> order = edit::shuffle(list.size(), words.value(0).toUInt());
        if (verb == QLatin1String("v")) {
            order.resize(size_t(list.size()));
            for (qsizetype i = 0; i < list.size(); ++i)
                order[size_t(i)] = list.size() - 1 - i;
        }
        history.reorder(list, order, rows);
        edit::reorder(expected, order);
    } else if (verb == QLatin1String("c")) {
        history.clear(list, rows);
        expected.clear();
    } else if (verb == QLatin1String("p") || verb == QLatin1String("w")) {
        std::vector<qsizetype> at;
        QList<QByteArray> names;
        EntryList whole = list;
        for (qsizetype k = 0; k + 1 < words.size(); k += 2) {
            at.push_back(words[k].toInt());
            names << words[k + 1].toUtf8();
            expected[words[k].toInt()] = names.back();
            whole.replace(at.back(), names.back());
        }
        if (verb == QLatin1String("p"))
            history.replace(list, at, names, rows);
        else
            QVERIFY(history.replaceWhole(list, std::move(whole), at.front(), at.back(), rows));
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown command ") + command));
    }
}

} // namespace

class tst_History : public QObject
{
    Q_OBJECT
private slots:
    void undoRedo_data();
    void undoRedo();
    void newCommandDropsRedo();
    void unchangedIsNotRecorded();
    void runsPastTheEnd();
    void clean();
    void limits();
    void clearMovesTheList();
    void clearNote();
    void largeRemoval_data();
    void largeRemoval();
};

void tst_History::undoRedo_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("script");
    QTest::newRow("insert into empty") << 0 << "i 0 a b c";
    QTest::newRow("inserts and appends") << 3 << "i 1 x y; a p q; i 0 z; i 99 w";
    QTest::newRow("remove one run") << 6 << "r 1 2 3";
    QTest::newRow("remove scattered few") << 10 << "r 0 2 4 9";
    QTest::newRow("remove scattered many (span)")
        << 60 << "r 0 3 6 9 12 15 18 21 24 27 30 33 36 39 42 45 48 51 54 57 59";
    QTest::newRow("remove all") << 5 << "r 0 1 2 3 4";
    QTest::newRow("move down") << 8 << "m 5 0 1";
    QTest::newRow("move up, scattered") << 10 << "m 1 3 5 8";
    QTest::newRow("move to end") << 6 << "m -1 0 2";
    QTest::newRow("shuffle, reverse") << 30 << "s 7; v; s 99";
    QTest::newRow("clear, then build again") << 4 << "c; a x y; i 1 z";
    QTest::newRow("replace one") << 5 << "p 2 /new/2.mp3";
    QTest::newRow("replace runs and scattered rows")
        << 12 << "p 0 /n/a 1 /n/b 2 /n/c 7 /n/d 11 /n/e";
    QTest::newRow("replace with longer and shorter names, then edit around")
        << 6 << "p 1 /a/much/longer/path/than/before.mp3 4 x; r 0; i 1 y; p 0 /z 4 /w; s 5";
    QTest::newRow("replace through a whole list")
        << 9 << "w 1 /n/a 2 /n/b 8 /n/c; r 0; w 0 /x; i 0 y; w 3 /z 4 /v";
    QTest::newRow("a session")
        << 12
        << "i 3 a b; r 0 1 5; m 2 0 4 6; s 3; c; a p q r s; r 1 2; i 0 t; v; m -1 0; p 1 u 2 w";
}

void tst_History::undoRedo()
{
    QFETCH(int, start);
    QFETCH(QString, script);
    EntryList list = EntryList::fromList(numbered(start));
    QList<QByteArray> expected = numbered(start);
    Shadow shadow{&list, expected};
    const edit::RowSignals rows = shadow.signalsFor();
    History history;
    QList<QList<QByteArray>> states{expected};
    for (const QString &command : script.split(QLatin1Char(';'))) {
        run(command, history, list, expected, rows);
        QCOMPARE(listOf(list), expected);
        QCOMPARE(shadow.rows, expected);
        states << expected;
    }
    QCOMPARE(history.undoSteps(), states.size() - 1);
    for (qsizetype i = states.size() - 2; i >= 0; --i) {
        shadow.signalsSeen = 0;
        const History::Outcome undone = history.undo(list, rows);
        QVERIFY(undone.done);
        QCOMPARE(listOf(list), states[i]);
        QCOMPARE(shadow.rows, states[i]);
        QVERIFY(shadow.signalsSeen > 0);
        QVERIFY(undone.first < list.size());
    }
    QVERIFY(!history.canUndo());
    QVERIFY(!history.undo(list, rows).done);
    for (qsizetype i = 1; i < states.size(); ++i) {
        QVERIFY(history.redo(list, rows).done);
        QCOMPARE(listOf(list), states[i]);
        QCOMPARE(shadow.rows, states[i]);
    }
    QVERIFY(!history.canRedo());
    // And back again: a step undone and redone keeps what takes it back.
    for (qsizetype i = states.size() - 2; i >= 0; --i)
        history.undo(list, rows);
    QCOMPARE(listOf(list), states[0]);
}

void tst_History::newCommandDropsRedo()
{
    EntryList list;
    History history;
    history.insert(list, 0, {"a", "b"}, {});
    history.insert(list, 2, {"c"}, {});
    history.undo(list, {});
    QVERIFY(history.canRedo());
    history.insert(list, 0, {"z"}, {});
    QVERIFY(!history.canRedo());
    QCOMPARE(listOf(list), (QList<QByteArray>{"z", "a", "b"}));
    history.undo(list, {});
    history.undo(list, {});
    QVERIFY(list.isEmpty());
}

void tst_History::unchangedIsNotRecorded()
{
    EntryList list = EntryList::fromList({"a", "b", "a", "a"});
    History history;
    // A block dropped where it stood, a sort of a sorted list, a reorder among equal entries.
    bool changed = true;
    history.moveBlock(list, {false, true, false, false}, 1, {}, &changed);
    QVERIFY(!changed);
    QVERIFY(!history.reorder(list, {0, 1, 3, 2}, {}));
    QVERIFY(!history.reorder(list, {2, 1, 0, 3}, {}));
    QCOMPARE(history.removeMarked(list, {false, false, false, false}, {}), 0);
    history.insert(list, 0, {}, {});
    // A replace by the bytes the rows hold, or of rows outside the list.
    QVERIFY(!history.replace(list, {1, 2}, {"b", "a"}, {}));
    QVERIFY(!history.replace(list, {4, 9}, {"x", "y"}, {}));
    QVERIFY(!history.replaceWhole(list, EntryList::fromList({"a", "b"}), 0, 1, {}));
    QVERIFY(!history.replaceWhole(list, EntryList(list), 2, 4, {}));
    QVERIFY(!history.canUndo());
    QVERIFY(history.isClean());
}

// Runs that reach past the list (a selection one change behind it) take out only its own rows.
void tst_History::runsPastTheEnd()
{
    EntryList list = EntryList::fromList({"a", "b", "c", "d", "e"});
    History history;
    QCOMPARE(history.removeRuns(list, {{1, 1}, {3, 5}, {9, 2}}, {}), 3);
    QCOMPARE(list.toList(), QList<QByteArray>({"a", "c"}));
    QCOMPARE(history.removeRuns(list, {{2, 4}}, {}), 0);
    QVERIFY(history.undo(list, {}).done);
    QCOMPARE(list.toList(), QList<QByteArray>({"a", "b", "c", "d", "e"}));
    QVERIFY(!history.canUndo());
}

void tst_History::clean()
{
    EntryList list;
    History history;
    QVERIFY(history.isClean());
    history.insert(list, 0, {"a"}, {});
    QVERIFY(!history.isClean());
    history.undo(list, {});
    QVERIFY(history.isClean());
    history.redo(list, {});
    history.setClean(); // saved with "a"
    history.insert(list, 1, {"b"}, {});
    history.insert(list, 2, {"c"}, {});
    QVERIFY(!history.isClean());
    history.undo(list, {});
    history.undo(list, {});
    QVERIFY(history.isClean());
    history.undo(list, {});
    QVERIFY(!history.isClean());
    // A new command from before the saved state: the saved state cannot come back.
    history.insert(list, 0, {"x"}, {});
    history.undo(list, {});
    QVERIFY(!history.isClean());
    history.reset();
    QVERIFY(history.isClean());
    QVERIFY(!history.canUndo());
}

void tst_History::limits()
{
    EntryList list;
    History steps(History::Limits{3, qsizetype(1) << 30});
    for (int i = 0; i < 5; ++i)
        steps.insert(list, -1, {QByteArray::number(i)}, {});
    QCOMPARE(steps.undoSteps(), 3);
    QVERIFY(!steps.isClean()); // the empty start is out of reach
    while (steps.canUndo())
        steps.undo(list, {});
    QCOMPARE(listOf(list), (QList<QByteArray>{"0", "1"}));

    // Over the byte limit the oldest go; the newest stays whatever it holds.
    History bytes(History::Limits{100, 4096});
    EntryList list2 = EntryList::fromList(numbered(2000));
    bytes.insert(list2, 0, {"a"}, {});
    std::vector<bool> all(2001, true);
    bytes.removeMarked(list2, all, {});
    QCOMPARE(bytes.undoSteps(), 1);
    QVERIFY(bytes.bytes() > 4096);
    bytes.undo(list2, {});
    QCOMPARE(list2.size(), 2001);

    // The newest Clear is not counted: the steps after it do not push it out.
    History clear(History::Limits{200, 4096});
    EntryList list3 = EntryList::fromList(numbered(2000));
    clear.insert(list3, 0, {"a"}, {});
    clear.clear(list3, {});
    for (int i = 0; i < 100; ++i)
        clear.insert(list3, -1, {QByteArray::number(i)}, {});
    QCOMPARE(clear.undoSteps(), 101); // the first insert went
    while (clear.canUndo())
        clear.undo(list3, {});
    QCOMPARE(list3.size(), 2001);
}

void tst_History::clearMovesTheList()
{
    EntryList list = EntryList::fromList(numbered(10000));
    const qsizetype held = list.memoryBytes();
    History history;
    history.clear(list, {});
    QVERIFY(list.isEmpty());
    // The history holds the list itself and a few bytes besides, no second copy.
    QCOMPARE_LE(history.bytes(), held + 1024);
    history.undo(list, {});
    QCOMPARE(listOf(list), numbered(10000));
    QCOMPARE_LE(history.bytes(), 1024);
}

void tst_History::clearNote()
{
    // The note is the playlist's file name, bytes that need not be UTF-8.
    EntryList list = EntryList::fromList({"a"});
    History history;
    history.clear(list, {}, QByteArrayLiteral("/p/caf\xE9.asx"));
    QByteArray name; // the list has no name after the clear
    history.insert(list, 0, {"b"}, {});
    name = QByteArrayLiteral("/p/two.asx"); // saved under another name
    history.undo(list, {}, &name);
    QCOMPARE(name, QByteArrayLiteral("/p/two.asx")); // an insert leaves the name alone
    history.undo(list, {}, &name);
    QCOMPARE(name, QByteArrayLiteral("/p/caf\xE9.asx"));
    history.redo(list, {}, &name);
    QCOMPARE(name, QByteArrayLiteral("/p/two.asx"));
}

void tst_History::largeRemoval_data()
{
    QTest::addColumn<int>("deadFirst"); // entries removed first, outside the history
    QTest::addColumn<int>("step");      // then every step-th entry through it
    QTest::addColumn<bool>("rewritten");
    // 4,000 entries of about a kilobyte: enough for the block to be rewritten.
    QTest::newRow("every other: the removed keep the block") << 0 << 2 << true;
    QTest::newRow("every third, over removed bytes: copied, then rewritten") << 1900 << 13 << true;
    QTest::newRow("every tenth: copied, not rewritten") << 0 << 10 << false;
    QTest::newRow("every one") << 0 << 1 << true;
}

// Removing many long entries: the list holds only its live bytes once the block is rewritten,
// the history no more than about three times the removed bytes, and undo and redo give the
// entries back exactly, with the rows told as they change.
void tst_History::largeRemoval()
{
    QFETCH(int, deadFirst);
    QFETCH(int, step);
    QFETCH(bool, rewritten);
    QList<QByteArray> entries;
    // The even entries are the longer ones: removing them outweighs what stays.
    for (int i = 0; i < 4000; ++i)
        entries << QByteArray(900 + (i % 2 ? 0 : 100) + i % 50, char('a' + i % 26)) +
                       QByteArray::number(i);
    EntryList list = EntryList::fromList(entries);
    std::vector<bool> first(entries.size(), false);
    std::fill(first.begin(), first.begin() + deadFirst, true);
    list.removeMarked(first);
    edit::removeMarked(entries, first);
    QCOMPARE(list.heldBytes() > list.liveBytes(), deadFirst > 0);

    std::vector<bool> marked(size_t(entries.size()), false);
    qsizetype removedBytes = 0;
    for (qsizetype i = 0; i < entries.size(); i += step) {
        marked[size_t(i)] = true;
        removedBytes += entries[i].size();
    }
    QList<QByteArray> after = entries;
    edit::removeMarked(after, marked);
    Shadow shadow{&list, entries};
    History history;
    QCOMPARE(history.removeMarked(list, marked, shadow.signalsFor()),
             entries.size() - after.size());
    QCOMPARE(listOf(list), after);
    QCOMPARE(shadow.rows, after);
    QCOMPARE(list.heldBytes() == list.liveBytes(), rewritten);
    QCOMPARE_LE(history.bytes(), 3 * removedBytes + 16 * (entries.size() - after.size()) + 4096);
    for (int round = 0; round < 2; ++round) {
        history.undo(list, shadow.signalsFor());
        QCOMPARE(listOf(list), entries);
        QCOMPARE(shadow.rows, entries);
        history.redo(list, shadow.signalsFor());
        QCOMPARE(listOf(list), after);
        QCOMPARE(shadow.rows, after);
    }
    list.append("/m/new.mp3");
    QCOMPARE(list.at(list.size() - 1), QByteArrayView("/m/new.mp3"));
}

QTEST_GUILESS_MAIN(tst_History)
#include "tst_history.moc"
