#include "app/startup.h"
#include "app/windowset.h"
#include "core/mask.h"
#include "core/playlistwrite.h"
#include "main/velloren.h"
#include "platform/mediaplayer.h"
#include "playlistfiles.h"
#include "widgets/bitbtn.h"
#include "widgets/browser.h"
#include "widgets/dialogs.h"
#include "widgets/filedialog.h"
#include "widgets/listbox.h"

#include <QFileDialog>
#include <QMenu>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

// The program in the user's language: the first of the user's languages that has a translation
// is used, with Qt's own texts; the windows' texts come translated; and what the program decides
// by a label (the media filter taken for a folder named on the command line) holds in every
// language.
class tst_Language : public QObject, public PlaylistWindowFixture
{
    Q_OBJECT
private slots:
    void cleanup();
    void chosenLanguage_data();
    void chosenLanguage();
    void windowInGerman();
    void saveDialogInGerman();
    void previewFailureInGerman_data();
    void previewFailureInGerman();
    void terminal_data();
    void terminal();

private:
    static void speak(const QString &locale);
};

// The translations a start in `locale` installs, in place of any installed before.
void tst_Language::speak(const QString &locale)
{
    qDeleteAll(qApp->findChildren<QTranslator *>(Qt::FindDirectChildrenOnly));
    QLocale::setDefault(QLocale(locale));
    InstallTranslations(*qApp);
}

void tst_Language::cleanup()
{
    stopWindows();
    speak(QStringLiteral("C"));
}

void tst_Language::chosenLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("question"); // the close question
    QTest::addColumn<QString>("cancel");   // Qt's own Cancel button
    QTest::newRow("German") << "de_DE"
                            << "Möchten Sie die Änderungen vor dem Beenden speichern?"
                            << "Abbrechen";
    QTest::newRow("Austrian German") << "de_AT"
                                     << "Möchten Sie die Änderungen vor dem Beenden speichern?"
                                     << "Abbrechen";
    QTest::newRow("French") << "fr_FR"
                            << "Voulez-vous enregistrer les modifications avant de quitter ?"
                            << "Annuler";
    QTest::newRow("Spanish") << "es_MX"
                             << "¿Desea guardar los cambios antes de salir?"
                             << "Cancelar";
    // No translation: the English texts, Qt's as well.
    QTest::newRow("Italian") << "it_IT"
                             << "Do you wish to save changes before exiting"
                             << "Cancel";
    QTest::newRow("English") << "en_GB"
                             << "Do you wish to save changes before exiting"
                             << "Cancel";
}

void tst_Language::chosenLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QString, question);
    QFETCH(QString, cancel);
    speak(locale);
    QCOMPARE(
        QCoreApplication::translate("TfrmVelloren", "Do you wish to save changes before exiting"),
        question);
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);
}

void tst_Language::windowInGerman()
{
    speak(QStringLiteral("de_DE"));
    startWindows();
    write(path(QStringLiteral("song.mp3")), {});
    write(path(QStringLiteral("notes.txt")), "not media");

    // Hints, the program's menu and the file browser's filter, in German.
    QCOMPARE(frmVelloren->btnClear->toolTip(), QStringLiteral("Liste leeren"));
    QCOMPARE(frmVelloren->mnuExit->text(), QStringLiteral("Beenden"));
    QCOMPARE(frmVelloren->FilterComboBox->itemText(0),
             QStringLiteral("Mediendateien (alle Typen)"));
    QCOMPARE(frmVelloren->FilterComboBox->Mask(), mask::filters().front().mask);

    // A folder on the command line adds its media files only, as in English.
    frmVelloren->OpenArguments({QFile::encodeName(m_dir->path())});
    QCOMPARE(frmVelloren->lstFiles->Items(), Entries{QFile::encodeName(path("song.mp3"))});

    // The close question in German; Cancel keeps the window.
    dialogs::answerNext(IDCANCEL);
    QVERIFY(!frmVelloren->CloseQuery());
    QCOMPARE(dialogs::asked().size(), 1);
    QCOMPARE(dialogs::asked().front().text,
             QStringLiteral("Möchten Sie die Änderungen vor dem Beenden speichern?"));
}

// The save dialog lists its kinds in German, and the kind chosen by its German label is the one
// the program writes.
void tst_Language::saveDialogInGerman()
{
    speak(QStringLiteral("de_DE"));
    dialogs::scriptAnswers(false); // the real dialog
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    TFileDialog dialog(nullptr, TFileDialog::Save, playlistwrite::saveFilter());
    dialog.SetInitialDir(dir.path());
    // Named before the dialog shows: a name put in its box once the box has the focus is not
    // taken.
    dialog.SetFileName(dir.filePath(QStringLiteral("list")));
    QStringList shown;
    // Answered from the dialog's own event loop once it is up, as a user would.
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        answer.stop();
        shown = box->nameFilters();
        box->selectNameFilter(shown.value(2));
        QMetaObject::invokeMethod(box, "accept");
    });
    answer.start(20);
    QVERIFY(dialog.Execute());
    QCOMPARE(shown,
             (QStringList{"Medien-Wiedergabeliste (*.asx) (*.asx)", "Textdatei (*.txt) (*.txt)",
                          "M3U8-Wiedergabeliste (*.m3u8) (*.m3u8)",
                          "XSPF-Wiedergabeliste (*.xspf) (*.xspf)",
                          "PLS-Wiedergabeliste (*.pls) (*.pls)", "Alle Dateien (*.*) (*)"}));
    QCOMPARE(dialog.FilterIndex(), int(playlistwrite::M3u8Filter));
}

void tst_Language::previewFailureInGerman_data()
{
    QTest::addColumn<QStringList>("playlist");
    QTest::addColumn<QString>("message"); // after the file's name
    QTest::newRow("empty playlist")
        << QStringList{} << "Listenindex außerhalb des gültigen Bereichs (-1)";
    QTest::newRow("missing file") << QStringList{"missing.mp3"} << "Laden fehlgeschlagen";
    QTest::newRow("text named .mp3") << QStringList{"notes.mp3"} << "unbekanntes Dateiformat";
}

// Why a preview failed comes in German too, the engine's reasons included.
void tst_Language::previewFailureInGerman()
{
    QFETCH(QStringList, playlist);
    QFETCH(QString, message);
    speak(QStringLiteral("de_DE"));
    TMediaPlayer::SetTestOptions({{"vo", "null"}, {"ao", "null"}});
    startWindows();
    write(path(QStringLiteral("notes.mp3")), "This is a text file, not sound.\n");
    Entries entries;
    for (const QString &name : std::as_const(playlist))
        entries << QFile::encodeName(path(name));
    setPlaylist(entries);
    frmVelloren->lstFiles->SetItemIndex(entries.isEmpty() ? -1 : 0);
    frmVelloren->PlaySelected();
    QTRY_COMPARE_WITH_TIMEOUT(dialogs::asked().size(), 1, 15000);
    QCOMPARE(dialogs::asked().front().text,
             playlist.isEmpty() ? message
                                : path(playlist.front()) + QStringLiteral(": ") + message);
}

void tst_Language::terminal_data()
{
    QTest::addColumn<QString>("language"); // LANGUAGE
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("output");
    QTest::newRow("--help in German")
        << "de" << QStringList{"--help"} << "Aufruf: velloren [Optionen] [DATEI...]\nErstellt";
    QTest::newRow("--help in English")
        << "en" << QStringList{"--help"} << "Usage: velloren [options] [FILE...]\nMakes";
    QTest::newRow("no display in French")
        << "fr" << QStringList{}
        << "velloren: a besoin d’un affichage X11 (un serveur X, ou XWayland dans une session "
           "Wayland), mais DISPLAY n’est pas défini.\n";
    QTest::newRow("no display in Spanish")
        << "es" << QStringList{}
        << "velloren: necesita una pantalla X11 (un servidor X, o XWayland en una sesión "
           "Wayland), pero DISPLAY no está definida.\n";
}

// What the program says in a terminal before it has windows (its help, a missing display) is in
// the user's language too.
void tst_Language::terminal()
{
    QFETCH(QString, language);
    QFETCH(QStringList, args);
    QFETCH(QString, output);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name :
         {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LC_ALL", "LC_MESSAGES"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("LANGUAGE"), language);
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VELLOREN_EXECUTABLE), args);
    QVERIFY(program.waitForFinished(30000));
    const QString said =
        QString::fromUtf8(program.readAllStandardOutput() + program.readAllStandardError());
    QVERIFY2(said.contains(output), qPrintable(said));
}

QTEST_MAIN(tst_Language)
#include "tst_language.moc"
