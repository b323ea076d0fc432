/*
 * Saves a screenshot named after the failed test function and its data row. It does nothing when
 * the test passed or when no folder is set in the environment.
 */
#include "screenevidence.h"

#include <QDir>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

void keepScreenOnFailure()
{
    if (!QTest::currentTestFailed())
        return;
    const QString folder = qEnvironmentVariable("E2E_EVIDENCE");
    if (folder.isEmpty())
        return;
    // A folder left by an earlier run goes first, so that all it holds is from this run.
    static bool cleared = QDir(folder).removeRecursively();
    // The static initialiser runs once in a process, at the first failure kept, so later failures
    // do not delete earlier pictures.
    Q_UNUSED(cleared);
    QString name = QString::fromLatin1(QTest::currentTestFunction());
    if (QTest::currentDataTag())
        name += QLatin1Char('-') + QString::fromUtf8(QTest::currentDataTag());
    // Data tags can hold spaces and slashes: "pressAction-far corner" becomes
    // "pressAction-far_corner".
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]+")), QStringLiteral("_"));
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    if (QDir().mkpath(folder) && QGuiApplication::primaryScreen()->grabWindow(0).save(path))
        qInfo("Evidence of the failure kept in %s", qPrintable(path));
    else
        qWarning("Could not keep a screenshot of the failure in %s", qPrintable(path));
}
