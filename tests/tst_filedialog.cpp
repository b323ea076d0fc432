#include "widgets/dialogs.h"
#include "widgets/filedialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// The open and save dialogs as the user answers them: a name typed into the dialog's name box
// and Enter.
class tst_FileDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void noListOpensAfterTheAnswer_data();
    void noListOpensAfterTheAnswer();
};

void tst_FileDialog::init()
{
    dialogs::scriptAnswers(false);
}

void tst_FileDialog::noListOpensAfterTheAnswer_data()
{
    QTest::addColumn<TFileDialog::Kind>("kind");
    QTest::newRow("save") << TFileDialog::Save;
    QTest::newRow("open") << TFileDialog::Open;
}

// The name box's completer shows its list again by itself when the folder's listing, which had
// no match for the typed name, arrives after all; under load or on a slow disk that happens
// after Enter, and the file just saved matches the name. Once the dialog has answered, no list
// may open: it would take the pointer and the user's next click on the window would only close
// it.
void tst_FileDialog::noListOpensAfterTheAnswer()
{
    QFETCH(TFileDialog::Kind, kind);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = QDir(dir.path()).canonicalPath();
    const QString typed = folder + QStringLiteral("/party");
    QWidget owner;
    owner.show();
    TFileDialog dialog(&owner, kind, QStringLiteral("Playlist Files (*.asx)|*.asx"));
    dialog.SetInitialDir(folder);

    // Once the dialog is up, the name goes into its name box and Enter answers.
    bool typedIn = false;
    bool listAfterTyping = false;
    QTimer answer;
    answer.setInterval(20);
    connect(&answer, &QTimer::timeout, &owner, [&] {
        auto *shown = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QLineEdit *edit =
            shown ? shown->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!edit || !edit->isVisible())
            return;
        answer.stop();
        // The folder is there already; the name's last letter is typed.
        edit->setText(typed.chopped(1));
        QTest::keyClicks(edit, typed.right(1));
        // No file is called so yet: the completer has hidden its list for want of a match.
        listAfterTyping = QApplication::activePopupWidget() != nullptr;
        typedIn = true;
        QTest::keyClick(edit, Qt::Key_Return);
    });
    answer.start();
    QVERIFY(dialog.Execute());
    QVERIFY(typedIn);
    QVERIFY(!listAfterTyping);
    QCOMPARE(dialog.FileName(), typed);

    // The save writes the file; then the folder's listing arrives.
    QFile saved(typed + QStringLiteral(".asx"));
    QVERIFY(saved.open(QIODevice::WriteOnly));
    saved.close();
    const QPointer<QFileDialog> answered = owner.findChild<QFileDialog *>();
    QVERIFY(answered);
    QVERIFY(answered->isHidden());
    QFileSystemModel *model = answered->findChild<QFileSystemModel *>();
    QVERIFY(model);
    QVERIFY(model->index(saved.fileName()).isValid());
    emit model->directoryLoaded(folder);
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
}

QTEST_MAIN(tst_FileDialog)
#include "tst_filedialog.moc"
