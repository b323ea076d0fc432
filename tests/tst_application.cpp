/*
 * Checks how messages get their closing stop and how an error thrown during event delivery is
 * shown. An object throws on its first user event; the application must turn that into one
 * recorded error box and still deliver the second event. The box's text is the thrown message with
 * its stop, its caption the application's title, so main sets the title before the tests run.
 */
#include "core/errortext.h"
#include "platform/exception.h"
#include "widgets/application.h"
#include "widgets/dialogs.h"

#include <QtTest>

// The application object reports an error that escapes the handling of an event in the error
// box, and goes on with the next event.
class tst_Application : public QObject
{
    Q_OBJECT
private slots:
    void fullStop_data();
    void fullStop();
    void escapingErrorIsReported_data();
    void escapingErrorIsReported();
};

namespace {

class Thrower : public QObject
{
public:
    int delivered = 0;
    bool throwStd = false;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        ++delivered;
        // The first delivery throws and the second does not, so a count of 2 shows that delivery
        // went on after the error.
        if (delivered == 1) {
            if (throwStd)
                throw std::runtime_error("disk full");
            throw Exception(QStringLiteral("boom"));
        }
        return true;
    }
};

} // namespace

void tst_Application::fullStop_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter gains a stop") << "abc"
                                         << "abc.";
    QTest::newRow("digit gains a stop") << "code 42"
                                        << "code 42.";
    QTest::newRow("exclamation mark") << "done!"
                                      << "done!";
    QTest::newRow("already a stop") << "x."
                                    << "x.";
    // ')' and '!' come before '.' in ASCII and stay as they are; '/' comes right after it and
    // gains a stop.
    QTest::newRow("closing parenthesis sorts before") << "(x)"
                                                      << "(x)";
    QTest::newRow("slash sorts after") << "a/"
                                       << "a/.";
    QTest::newRow("empty") << ""
                           << "";
}

void tst_Application::fullStop()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(errortext::withFullStop(message), shown);
}

void tst_Application::escapingErrorIsReported_data()
{
    QTest::addColumn<bool>("throwStd");
    QTest::addColumn<QString>("text");
    QTest::newRow("program error") << false << "boom.";
    QTest::newRow("library error") << true << "disk full.";
}

void tst_Application::escapingErrorIsReported()
{
    QFETCH(bool, throwStd);
    QFETCH(QString, text);
    dialogs::scriptAnswers(true);
    // Both rows share one record: without this, the second row would count the first row's box
    // too.
    dialogs::clearRecord();
    Thrower thrower;
    thrower.throwStd = throwStd;
    // The queue takes ownership of posted events, so they must come from new.
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    QCOMPARE(thrower.delivered, 2);
    QCOMPARE(dialogs::asked().size(), 1);
    QCOMPARE(dialogs::asked()[0].text, text);
    QCOMPARE(dialogs::asked()[0].caption, QString("Velloren"));
    QCOMPARE(dialogs::asked()[0].flags, unsigned(MB_OK | MB_ICONERROR));
}

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    app.SetTitle(QStringLiteral("Velloren"));
    tst_Application test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
