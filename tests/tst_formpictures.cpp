// The pictures stored as pixels in the program against the artwork they were made from.
#include "widgets/formpictures.h"

#include <QApplication>
#include <QDir>
#include <QStyle>
#include <QtTest>

#include <cstring>

class tst_FormPictures : public QObject
{
    Q_OBJECT
private slots:
    void storedAsDrawn_data();
    void storedAsDrawn();
    void storedIsReadOnly();
    void styleFolders_data();
    void styleFolders();
    void othersDecoded_data();
    void othersDecoded();
};

void tst_FormPictures::storedAsDrawn_data()
{
    QTest::addColumn<QByteArray>("name");
    for (int i = 0; i < formpictures::kStoredCount; ++i) {
        const QByteArray name(formpictures::kStored[i].name);
        if (!name.startsWith("folder_")) // the style's pictures: styleFolders()
            QTest::newRow(name.constData()) << name;
    }
}

// Every stored picture is the one its file decodes to, pixel for pixel and in the same format.
void tst_FormPictures::storedAsDrawn()
{
    QFETCH(QByteArray, name);
    const QImage drawn(QDir(QStringLiteral(VELLOREN_FORMS_DIR))
                           .filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
    QVERIFY(!drawn.isNull());
    const QImage stored = FormPicture(name.constData());
    QCOMPARE(stored.size(), drawn.size());
    QCOMPARE(stored.format(), drawn.format());
    QVERIFY(stored == drawn);
}

// The stored pixels are shared, never written: a change is made on a copy of the picture.
void tst_FormPictures::storedIsReadOnly()
{
    QImage changed = FormPicture("skin");
    const QRgb before = changed.pixel(400, 300);
    const QRgb after = before ^ 0x00FFFFFF;
    changed.setPixel(400, 300, after);
    QCOMPARE(changed.pixel(400, 300), after);
    QCOMPARE(FormPicture("skin").pixel(400, 300), before);
}

void tst_FormPictures::styleFolders_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("pixmap");
    QTest::newRow("open") << QByteArray("folder_open") << int(QStyle::SP_DirOpenIcon);
    QTest::newRow("closed") << QByteArray("folder_closed") << int(QStyle::SP_DirClosedIcon);
}

// The folder pictures stored for the file browser's first paint are the style's own.
void tst_FormPictures::styleFolders()
{
    QFETCH(QByteArray, name);
    QFETCH(int, pixmap);
    const QImage own =
        QApplication::style()->standardPixmap(QStyle::StandardPixmap(pixmap)).toImage();
    QVERIFY(!own.isNull());
    QCOMPARE(FormPicture(name.constData()), own);
}

void tst_FormPictures::othersDecoded_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QSize>("size");
    QTest::newRow("about") << QByteArray("about") << QSize(639, 600);
    QTest::newRow("transport strip") << QByteArray("ctl_strip") << QSize(179, 39);
    QTest::newRow("unknown") << QByteArray("no_such_picture") << QSize();
}

// The pictures that are not stored come from the resources; a name that is neither gives none.
void tst_FormPictures::othersDecoded()
{
    QFETCH(QByteArray, name);
    QFETCH(QSize, size);
    const QImage picture = FormPicture(name.constData());
    QCOMPARE(picture.isNull(), !size.isValid());
    if (size.isValid())
        QCOMPARE(picture.size(), size);
}

QTEST_MAIN(tst_FormPictures)
#include "tst_formpictures.moc"
