#include "app/windowset.h"
#include "core/placement.h"
#include "main/velloren.h"
#include "screenevidence.h"
#include "widgets/dialogs.h"
#include "widgets/listbox.h"

#include <QScreen>
#include <QtTest>

// What the screen shows of the entries' lengths: a row's length at the right of the row, and the
// totals line on the skin below the playlist, following the list.
class tst_PlaylistInfoScreen : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void lengthsAndTotals();

private:
    QImage screen() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }
};

namespace {

// The box around the pixels of `shot` inside `area` that are near `ink`.
QRect inked(const QImage &shot, const QRect &area, const QColor &ink, int tolerance = 60)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (std::abs(c.red() - ink.red()) + std::abs(c.green() - ink.green()) +
                    std::abs(c.blue() - ink.blue()) <
                tolerance)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

// Files in `folder`, so the rows keep the list's colours (a missing file's row is greyed); rows 5
// and 7 of unknown length.
edit::EntryList entries(const QString &folder, int count)
{
    edit::EntryList list;
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("%1/song number %2.flac").arg(folder).arg(i);
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot make %s", qPrintable(name));
        edit::EntryMeta meta;
        if (i != 5 && i != 7)
            meta.setDurationMs(205000 + i * 1000); // 3:25, 3:26, ...
        meta.setTitle("Song " + QByteArray::number(i));
        list.append(QFile::encodeName(name), meta);
    }
    return list;
}

} // namespace

void tst_PlaylistInfoScreen::init()
{
    dialogs::scriptAnswers(true);
    QVERIFY(CreateWindowSet());
    QVERIFY(QTest::qWaitForWindowExposed(frmVelloren));
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    QTRY_COMPARE(frmVelloren->pos(), placement::desktopCentre(desktop, frmVelloren->size()));
}

void tst_PlaylistInfoScreen::cleanup()
{
    keepScreenOnFailure();
    DestroyWindowSet();
}

void tst_PlaylistInfoScreen::lengthsAndTotals()
{
    TListBox *list = frmVelloren->lstFiles;
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    list->Assign(entries(folder.path(), 20), 0);
    QWidget *totals = frmVelloren->TotalsLine;
    QTRY_COMPARE(frmVelloren->TotalsText(), QStringLiteral("20 entries · 1:04:28 + 2 unknown"));
    const QRect line(totals->mapToGlobal(QPoint(0, 0)), totals->size());
    const QFontMetrics lineFont(totals->font());
    const QColor ink(0xa8, 0xa8, 0xff);

    // The totals stand at the right of the line, in the skin's light ink, as wide as their text.
    // (The screen shows it once the window has been painted again.)
    const int wide = lineFont.horizontalAdvance(frmVelloren->TotalsText());
    QImage shot;
    QRect text;
    QTRY_VERIFY2(
        (shot = screen(), text = inked(shot, line, ink), std::abs(text.width() - wide) <= 3),
        qPrintable(QStringLiteral("%1 wide, the text %2").arg(text.width()).arg(wide)));
    if (!qEnvironmentVariableIsEmpty("KEEP_SHOTS"))
        shot.save(qEnvironmentVariable("KEEP_SHOTS") + QStringLiteral("/lengths.png"));
    QVERIFY(text.right() >= line.right() - 8);
    // Nothing at the left while nothing is selected.
    QVERIFY(text.left() > line.left() + line.width() / 3);

    // A row's length, at the right of its row, in the row's colour; a row without one shows
    // none there.
    const QColor rowInk = list->palette().color(QPalette::Text);
    const QRect row0 = list->visualRect(list->model()->index(0, 0));
    const QRect right0(list->viewport()->mapToGlobal(QPoint(row0.right() - 60, row0.top())),
                       QSize(60, row0.height()));
    const QRect length = inked(shot, right0, rowInk, 120);
    QVERIFY2(!length.isEmpty(), "no length in the first row");
    const QFontMetrics rowFont(list->font());
    QVERIFY2(std::abs(length.width() - rowFont.horizontalAdvance(QStringLiteral("3:25"))) <= 3,
             qPrintable(QString::number(length.width())));
    QVERIFY(length.right() >= right0.right() - 8);
    const QRect row5 = list->visualRect(list->model()->index(5, 0));
    const QRect right5(list->viewport()->mapToGlobal(QPoint(row5.right() - 60, row5.top())),
                       QSize(60, row5.height()));
    QVERIFY(inked(shot, right5, rowInk, 120).isEmpty());

    // A selection adds its count at the left; the totals follow an entry added.
    list->SetSelected(0, true);
    list->SetSelected(1, true);
    QTRY_COMPARE(frmVelloren->TotalsText(),
                 QStringLiteral("2 selected · 6:51 | 20 entries · 1:04:28 + 2 unknown"));
    QTRY_VERIFY(inked(screen(), QRect(line.topLeft(), QSize(line.width() / 3, line.height())), ink)
                    .width() >=
                lineFont.horizontalAdvance(QStringLiteral("2 selected · 6:51")) - 3);
    frmVelloren->AddToPlaylist(-1, {"http://radio.example/live"});
    const int wider =
        lineFont.horizontalAdvance(QStringLiteral("21 entries · 1:04:28 + 3 unknown"));
    QTRY_VERIFY(
        std::abs(inked(screen(),
                       QRect(line.center().x(), line.top(), line.width() / 2, line.height()), ink)
                     .width() -
                 wider) <= 3);
}

QTEST_MAIN(tst_PlaylistInfoScreen)
#include "tst_playlistinfo_screen.moc"
