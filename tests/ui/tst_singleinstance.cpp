// One program per user and display: a later start hands its files to the
// running one over a local socket, a socket left behind is taken over, and
// with nobody listening the hand-over says so at once.
#include "SingleInstance.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// A second start, on a thread of its own: it waits for the first program's
// answer, which the test's event loop gives.
class SecondStart
{
public:
    SecondStart(const QString& serverName, const QStringList& files)
        : m_thread(QThread::create([this, serverName, files] { m_handedOver = SingleInstance(serverName).handOver(files); }))
    {
        m_thread->start();
    }
    ~SecondStart()
    {
        m_thread->wait();
        delete m_thread;
    }
    bool finished() const { return m_thread->isFinished(); }
    bool handedOver() const { return m_handedOver; }

private:
    std::atomic<bool> m_handedOver = false;
    QThread* m_thread;
};

// A socket file as a program leaves it when it is killed: bound, then
// abandoned without being removed.
bool leaveStaleSocket(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (static_cast<std::size_t>(name.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound && QFile::exists(path);
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void secondStartHandsItsFilesOver();
    void withNobodyListeningNothingIsHandedOver();
    void onlyOneListens();
    void aSocketLeftBehindIsTakenOver();
    void serverNameIsPerUserAndDisplay();

private:
    QString serverName(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

void TestSingleInstance::secondStartHandsItsFilesOver()
{
    SingleInstance first(serverName(u"brisano-prov"_s));
    QVERIFY(first.listen());
    QSignalSpy received(&first, &SingleInstance::filesReceived);

    const QStringList files = {u"/hem/åsa/index.html"_s, u"/hem/åsa/Översikt.html"_s, u"/tmp/a b.txt"_s};
    SecondStart second(serverName(u"brisano-prov"_s), files);
    QTRY_VERIFY(second.finished());
    QVERIFY(second.handedOver());
    QCOMPARE(received.size(), 1);
    QCOMPARE(received.at(0).at(0).toStringList(), files);

    // A start without files only asks for the window.
    SecondStart bare(serverName(u"brisano-prov"_s), {});
    QTRY_VERIFY(bare.finished());
    QVERIFY(bare.handedOver());
    QCOMPARE(received.size(), 2);
    QVERIFY(received.at(1).at(0).toStringList().isEmpty());
}

void TestSingleInstance::withNobodyListeningNothingIsHandedOver()
{
    SingleInstance nobody(serverName(u"ingen-lyssnar"_s));
    QVERIFY(!nobody.handOver({u"/tmp/fil.txt"_s}));
    QVERIFY(!nobody.isListening());
}

void TestSingleInstance::onlyOneListens()
{
    SingleInstance first(serverName(u"en-enda"_s));
    SingleInstance second(serverName(u"en-enda"_s));
    QVERIFY(first.listen());
    QVERIFY(!second.listen());
    QVERIFY(first.isListening());
    QSignalSpy received(&first, &SingleInstance::filesReceived);
    SecondStart third(serverName(u"en-enda"_s), {u"/tmp/x"_s});
    QTRY_VERIFY(third.finished());
    QVERIFY(third.handedOver());
    QCOMPARE(received.size(), 1);
}

void TestSingleInstance::aSocketLeftBehindIsTakenOver()
{
    const QString name = serverName(u"kvarlämnad"_s);
    QVERIFY(leaveStaleSocket(name));
    SingleInstance nobody(name);
    QVERIFY(!nobody.handOver({u"/tmp/fil.txt"_s}));

    SingleInstance first(name);
    QVERIFY(first.listen());
    QSignalSpy received(&first, &SingleInstance::filesReceived);
    SecondStart second(name, {u"/tmp/fil.txt"_s});
    QTRY_VERIFY(second.finished());
    QVERIFY(second.handedOver());
    QCOMPARE(received.size(), 1);
}

void TestSingleInstance::serverNameIsPerUserAndDisplay()
{
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    qputenv("DISPLAY", ":7");
    const QString seven = SingleInstance::defaultServerName();
    qputenv("DISPLAY", ":8");
    const QString eight = SingleInstance::defaultServerName();
    qputenv("DISPLAY", display);
    qputenv("WAYLAND_DISPLAY", wayland);
    QVERIFY(seven != eight);
    QVERIFY(QFileInfo(seven).fileName().contains(QString::number(::getuid())));
}

QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
