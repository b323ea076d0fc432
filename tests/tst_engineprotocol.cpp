// The messages between the program and its engine process, cut out of a byte stream as it
// arrives: whole messages only, in order, with the descriptors sent beside them; a stream that
// breaks the framing is reported broken, never read past its end.

#include "platform/engineprotocol.h"

#include <QTest>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

using engineproto::Msg;

class tst_EngineProtocol : public QObject
{
    Q_OBJECT
private slots:
    void messagesSurviveAnySplit_data();
    void messagesSurviveAnySplit();
    void brokenStream_data();
    void brokenStream();
    void truncatedFieldsReadEmpty();
    void descriptorsTravelWithTheirMessage();
    void closedPeerIsSeen();
};

namespace {

// Two messages with every kind of field, the second with a name that is not UTF-8.
std::string twoMessages()
{
    engineproto::Writer first(Msg::Command);
    first.put(quint32(2)).str("loadfile").str(std::string("/tmp/a b.mp4"));
    engineproto::Writer second(Msg::Reply);
    second.put(qint32(-13)).put(qint64(1) << 40).put(2.5).str(std::string("\xff\xfe\0x", 4));
    return first.bytes() + second.bytes();
}

struct Pair
{
    Pair()
    {
        QVERIFY(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) == 0);
    }
    ~Pair()
    {
        for (int fd : fds)
            if (fd >= 0)
                ::close(fd);
    }
    int fds[2] = {-1, -1};
};

} // namespace

void tst_EngineProtocol::messagesSurviveAnySplit_data()
{
    QTest::addColumn<int>("chunk");
    QTest::newRow("byte by byte") << 1;
    QTest::newRow("three bytes at a time") << 3;
    QTest::newRow("all at once") << 4096;
}

// However the stream is cut on its way, the same two messages come out, field for field.
void tst_EngineProtocol::messagesSurviveAnySplit()
{
    QFETCH(int, chunk);
    Pair pair;
    const std::string bytes = twoMessages();
    engineproto::Receiver receiver;
    std::vector<std::string> bodies;
    std::string body;
    for (size_t at = 0; at < bytes.size(); at += size_t(chunk)) {
        const std::string part = bytes.substr(at, size_t(chunk));
        QVERIFY(::write(pair.fds[0], part.data(), part.size()) == ssize_t(part.size()));
        QCOMPARE(receiver.fill(pair.fds[1]), engineproto::Receiver::Read::Some);
        while (receiver.next(body))
            bodies.push_back(body);
    }
    QVERIFY(!receiver.broken);
    QCOMPARE(bodies.size(), size_t(2));
    engineproto::Reader first(bodies[0].data(), bodies[0].size());
    QCOMPARE(first.type(), Msg::Command);
    QCOMPARE(first.get<quint32>(), quint32(2));
    QCOMPARE(first.str(), std::string("loadfile"));
    QCOMPARE(first.str(), std::string("/tmp/a b.mp4"));
    QVERIFY(!first.broken());
    engineproto::Reader second(bodies[1].data(), bodies[1].size());
    QCOMPARE(second.type(), Msg::Reply);
    QCOMPARE(second.get<qint32>(), -13);
    QCOMPARE(second.get<qint64>(), qint64(1) << 40);
    QCOMPARE(second.get<double>(), 2.5);
    QCOMPARE(second.str(), std::string("\xff\xfe\0x", 4));
    QVERIFY(!second.broken());
    QCOMPARE(receiver.fill(pair.fds[1]), engineproto::Receiver::Read::None);
}

void tst_EngineProtocol::brokenStream_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("broken");
    QTest::addColumn<int>("messages"); // taken before the break
    const auto length = [](quint32 n) {
        return QByteArray(reinterpret_cast<const char *>(&n), sizeof n);
    };
    QTest::newRow("empty message") << length(0) << true << 0;
    QTest::newRow("length past the limit") << length(engineproto::kMaxMessage + 1) << true << 0;
    QTest::newRow("a message, then garbage")
        << length(1) + QByteArray(1, char(Msg::Shown)) + QByteArray("\xff\xff\xff\xff") << true
        << 1;
    QTest::newRow("half a message waits") << length(10) + QByteArray("abc") << false << 0;
}

void tst_EngineProtocol::brokenStream()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, broken);
    QFETCH(int, messages);
    Pair pair;
    QVERIFY(::write(pair.fds[0], bytes.constData(), size_t(bytes.size())) == bytes.size());
    engineproto::Receiver receiver;
    QCOMPARE(receiver.fill(pair.fds[1]), engineproto::Receiver::Read::Some);
    std::string body;
    int taken = 0;
    while (receiver.next(body))
        ++taken;
    QCOMPARE(taken, messages);
    QCOMPARE(receiver.broken, broken);
}

// A message shorter than its fields says reads zeros and empty strings past its end, and says
// it is broken.
void tst_EngineProtocol::truncatedFieldsReadEmpty()
{
    engineproto::Writer writer(Msg::Event);
    writer.put(quint32(7)).put(quint32(1000)); // a string of 1000 bytes announced, none there
    const std::string message = writer.bytes().substr(4);
    engineproto::Reader in(message.data(), message.size());
    QCOMPARE(in.type(), Msg::Event);
    QCOMPARE(in.get<quint32>(), quint32(7));
    QVERIFY(!in.broken());
    QCOMPARE(in.str(), std::string());
    QVERIFY(in.broken());
    QCOMPARE(in.get<qint64>(), qint64(0));
}

// Descriptors sent with a message arrive with it, open on the same file, and close-on-exec.
void tst_EngineProtocol::descriptorsTravelWithTheirMessage()
{
    Pair pair;
    const int memory = ::memfd_create("test", MFD_CLOEXEC);
    QVERIFY(memory >= 0);
    QVERIFY(::ftruncate(memory, 12345) == 0);
    engineproto::Writer first(Msg::Shown);
    first.put(quint32(1));
    QVERIFY(engineproto::send(pair.fds[0], first.bytes()));
    engineproto::Writer second(Msg::Buffers);
    second.put(quint32(2));
    QVERIFY(engineproto::send(pair.fds[0], second.bytes(), {memory, memory}));
    ::close(memory);
    engineproto::Receiver receiver;
    std::string body;
    int taken = 0;
    QVERIFY(QTest::qWaitFor(
        [&] {
            receiver.fill(pair.fds[1]);
            while (receiver.next(body))
                ++taken;
            return taken == 2;
        },
        5000));
    for (int i = 0; i < 2; ++i) {
        const int fd = receiver.takeFd();
        QVERIFY(fd >= 0);
        struct stat st;
        QVERIFY(::fstat(fd, &st) == 0);
        QCOMPARE(st.st_size, off_t(12345));
        QVERIFY(::fcntl(fd, F_GETFD) & FD_CLOEXEC);
        ::close(fd);
    }
    QCOMPARE(receiver.takeFd(), -1);
}

void tst_EngineProtocol::closedPeerIsSeen()
{
    Pair pair;
    engineproto::Receiver receiver;
    ::close(pair.fds[0]);
    pair.fds[0] = -1;
    QCOMPARE(receiver.fill(pair.fds[1]), engineproto::Receiver::Read::Closed);
    engineproto::Writer message(Msg::Shown);
    message.put(quint32(1));
    QVERIFY(!engineproto::send(pair.fds[1], message.bytes()));
}

QTEST_MAIN(tst_EngineProtocol)
#include "tst_engineprotocol.moc"
