#include "app/windowset.h"
#include "main/velloren.h"
#include "playlistfiles.h"
#include "widgets/bitbtn.h"
#include "widgets/dialogs.h"
#include "widgets/listbox.h"

#include <QMenu>
#include <QtTest>

// Adding URLs by hand and finding entries, through the main window.
class tst_PlaylistSearch : public QObject, public PlaylistWindowFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void addUrl_data();
    void addUrl();
    void addUrlKeyAndMenu();
    void commandLineUrls();
};

namespace {

struct Asked
{
    QString text;
    QString problems;
};
QList<Asked> asked;
QList<std::optional<QString>> answers;

std::optional<QString> scriptedUrls(QWidget *, const QString &text, const QString &problems)
{
    asked.append({text, problems});
    return answers.isEmpty() ? std::nullopt : answers.takeFirst();
}

} // namespace

void tst_PlaylistSearch::init()
{
    startWindows();
    asked.clear();
    answers.clear();
    TfrmVelloren::AskUrls = scriptedUrls;
    frmVelloren->show();
    frmVelloren->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frmVelloren));
}

void tst_PlaylistSearch::cleanup()
{
    stopWindows();
}

void tst_PlaylistSearch::addUrl_data()
{
    QTest::addColumn<QList<std::optional<QString>>>("typed");
    QTest::addColumn<Entries>("added");
    QTest::addColumn<QStringList>("askedAgain"); // the text given back each time
    QTest::addColumn<QStringList>("reasons");    // what the problems say each time

    QTest::newRow("cancelled") << QList<std::optional<QString>>{std::nullopt} << Entries{}
                               << QStringList{} << QStringList{};
    QTest::newRow("nothing typed") << QList<std::optional<QString>>{QStringLiteral("\n  \n")}
                                   << Entries{} << QStringList{} << QStringList{};
    QTest::newRow("several schemes, in order")
        << QList<std::optional<QString>>{QStringLiteral(
               "http://radio.example/a.mp3\nrtsp://cam/1\n\nmms://m.example/s\r\n"
               "smb://nas/x.flac\nftp://f.example/y.ogg\nrtmp://live.example/app\n")}
        << Entries{"http://radio.example/a.mp3", "rtsp://cam/1",          "mms://m.example/s",
                   "smb://nas/x.flac",           "ftp://f.example/y.ogg", "rtmp://live.example/app"}
        << QStringList{} << QStringList{};
    // The good lines go in at once; the refused ones come back with why, to be mended.
    QTest::newRow("refused lines asked again, then mended")
        << QList<std::optional<QString>>{QStringLiteral("gopher://g/1\nhttp://ok/1\nwww.x.example"),
                                         QStringLiteral("http://www.x.example")}
        << Entries{"http://ok/1", "http://www.x.example"}
        << QStringList{"gopher://g/1\nwww.x.example"}
        << QStringList{"These lines were not added:\ngopher://g/1: \"gopher:\" is not a scheme a "
                       "player streams\nwww.x.example: it is not a URL"};
    QTest::newRow("refused line, then cancelled")
        << QList<std::optional<QString>>{QStringLiteral("javascript:alert(1)"), std::nullopt}
        << Entries{} << QStringList{"javascript:alert(1)"}
        << QStringList{"This line was not added:\njavascript:alert(1): \"javascript:\" is not a "
                       "scheme a player streams"};
}

void tst_PlaylistSearch::addUrl()
{
    QFETCH(QList<std::optional<QString>>, typed);
    QFETCH(Entries, added);
    QFETCH(QStringList, askedAgain);
    QFETCH(QStringList, reasons);
    setPlaylist({"/m/first.mp3"});
    frmVelloren->Modified = false;
    answers = typed;
    frmVelloren->AddUrl();
    QCOMPARE(frmVelloren->lstFiles->Items(), Entries{"/m/first.mp3"} + added);
    QCOMPARE(frmVelloren->Modified, !added.isEmpty());
    QCOMPARE(asked.size(), typed.size());
    QCOMPARE(asked.first().text, QString());
    QCOMPARE(asked.first().problems, QString());
    for (int i = 1; i < asked.size(); ++i) {
        QCOMPARE(asked[i].text, askedAgain[i - 1]);
        QVERIFY2(asked[i].problems.startsWith(reasons[i - 1]), qPrintable(asked[i].problems));
    }
    // They went in through the one add function, as steps to undo.
    while (frmVelloren->lstFiles->CanUndo())
        frmVelloren->UndoPlaylist();
    QCOMPARE(frmVelloren->lstFiles->Items(), Entries{"/m/first.mp3"});
}

void tst_PlaylistSearch::addUrlKeyAndMenu()
{
    answers = {QStringLiteral("https://a.example/1")};
    frmVelloren->lstFiles->setFocus();
    QTest::keyClick(frmVelloren->lstFiles, Qt::Key_U, Qt::ControlModifier);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(frmVelloren->lstFiles->Items(), Entries{"https://a.example/1"});
    QVERIFY(saveShown());

    frmVelloren->lstFilesContextMenu(QPoint(5, 5));
    QMenu *menu = frmVelloren->PlaylistMenu;
    QAction *add = nullptr;
    for (QAction *a : menu->actions())
        if (a->text() == QLatin1String("Add URL..."))
            add = a;
    QVERIFY(add);
    QVERIFY(add->isEnabled());
    QCOMPARE(add->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_U));
    answers = {QStringLiteral("rtsp://b/2")};
    add->trigger();
    menu->close();
    QCOMPARE(frmVelloren->lstFiles->Items(), (Entries{"https://a.example/1", "rtsp://b/2"}));
}

// URLs named on the command line are entries as they are; the ones no player streams are
// named in the message with their reason.
void tst_PlaylistSearch::commandLineUrls()
{
    const QString file = path(QStringLiteral("song.mp3"));
    write(file, "x");
    frmVelloren->OpenArguments({QFile::encodeName(file), "http://radio.example/live",
                                "gopher://old.example/1", "rtsp://cam/s"});
    QCOMPARE(frmVelloren->lstFiles->Items(),
             (Entries{QFile::encodeName(file), "http://radio.example/live", "rtsp://cam/s"}));
    QCOMPARE(dialogs::asked().size(), 1);
    QCOMPARE(
        dialogs::asked().first().text,
        QStringLiteral("These could not be opened or added to the playlist:\n"
                       "gopher://old.example/1: \"gopher:\" is not a scheme a player streams"));
}

QTEST_MAIN(tst_PlaylistSearch)
#include "tst_playlistsearch.moc"
