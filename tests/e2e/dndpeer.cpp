// Another program for the drag-and-drop tests: a window that starts a drag of a text/uri-list
// (as a file manager does), or one that takes drops and writes the text/uri-list it got.
//
//   dndpeer source X Y URI...   a drag of the URIs starts when the mouse is pressed and moved
//                               over the window; prints "accepted" when a window takes it
//                               and the drop's outcome ("copy", "none")
//   dndpeer target X Y FILE     prints "entered" when a drag comes in; every drop's
//                               text/uri-list is written to FILE
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QSaveFile>
#include <QWidget>

#include <cstdio>
#include <memory>

namespace {

class Source : public QWidget
{
public:
    explicit Source(QByteArray uris)
        : m_uris(std::move(uris))
    {
        setWindowTitle(QStringLiteral("dndpeer source"));
    }

protected:
    void mousePressEvent(QMouseEvent *event) override { m_press = event->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!(event->buttons() & Qt::LeftButton) ||
            (event->position().toPoint() - m_press).manhattanLength() < 4)
            return;
        auto *drag = new QDrag(this);
        auto *mime = new QMimeData;
        mime->setData(QStringLiteral("text/uri-list"), m_uris);
        drag->setMimeData(mime);
        // Tells when the window under the mouse takes the drag, so the release can wait for it.
        connect(drag, &QDrag::actionChanged, this, [](Qt::DropAction action) {
            std::printf("%s\n", action == Qt::CopyAction ? "accepted" : "refused");
            std::fflush(stdout);
        });
        const Qt::DropAction done = drag->exec(Qt::CopyAction, Qt::CopyAction);
        std::printf("%s\n", done == Qt::CopyAction ? "copy" : "none");
        std::fflush(stdout);
    }

private:
    QByteArray m_uris;
    QPoint m_press;
};

class Target : public QWidget
{
public:
    explicit Target(QString file)
        : m_file(std::move(file))
    {
        setWindowTitle(QStringLiteral("dndpeer target"));
        setAcceptDrops(true);
    }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        if (!event->mimeData()->hasFormat(QStringLiteral("text/uri-list")))
            return;
        event->acceptProposedAction();
        std::printf("entered\n");
        std::fflush(stdout);
    }
    void dropEvent(QDropEvent *event) override
    {
        QSaveFile out(m_file);
        if (out.open(QIODevice::WriteOnly)) {
            out.write(event->mimeData()->data(QStringLiteral("text/uri-list")));
            out.commit();
        }
        event->acceptProposedAction();
    }

private:
    QString m_file;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5)
        return 2;
    std::unique_ptr<QWidget> window;
    if (args[1] == QLatin1String("source")) {
        QByteArray uris;
        for (const QString &uri : args.mid(4))
            uris += uri.toUtf8() + "\r\n";
        window = std::make_unique<Source>(uris);
    } else {
        window = std::make_unique<Target>(args[4]);
    }
    window->setGeometry(args[2].toInt(), args[3].toInt(), 200, 150);
    window->show();
    return app.exec();
}
