// One program per user and display: a later start hands its files to the
// running one over a local socket, a socket left behind is taken over, and
// with nobody listening the hand-over says so at once.
#include "gui/startup/SingleInstance.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QLocalSocket>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/socket.h>
#include <sys/stat.h>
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
    // The files and pairs are captured by value, so the temporaries a test passes in may go while
    // the thread still runs. QThread::create only builds the thread; it is started in the body,
    // once both members hold their values. The SingleInstance is made inside the lambda and so
    // belongs to the new thread, which leaves the test's own thread free to run the event loop.
    SecondStart(const QString& serverName, const QStringList& files,
                const std::vector<brisano::ReplacementPair>& pairs = {})
        : m_thread(QThread::create([this, serverName, files, pairs] {
            m_handedOver = SingleInstance(serverName).handOver(files, pairs);
        }))
    {
        m_thread->start();
    }
    ~SecondStart()
    {
        // The wait must come first: destroying a QThread that still runs aborts the program, and
        // the lambda writes to m_handedOver through this.
        m_thread->wait();
        delete m_thread;
    }
    bool finished() const { return m_thread->isFinished(); }
    // False both before the answer and after a failed hand-over, so it tells something only once
    // finished() is true.
    bool handedOver() const { return m_handedOver; }

private:
    // Written on the second thread and read on the test's.
    std::atomic<bool> m_handedOver = false;
    QThread* m_thread;
};

// A socket file as a program leaves it when it is killed: bound, then
// abandoned without being removed.
bool leaveStaleSocket(const QString& path)
{
    // sun_path takes raw bytes, and the test names hold letters outside ASCII, so the path is
    // encoded as QFile would encode it.
    const QByteArray name = QFile::encodeName(path);
    // Zeroed as a whole, since the copy below brings no terminator of its own.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A name that fills sun_path exactly is refused as well, because one byte must stay zero to
    // end it. Where the field holds 108 bytes, 107 pass and 108 do not.
    if (static_cast<std::size_t>(name.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    // The bind creates the file. There is no listen, and closing the descriptor does not remove
    // the file, so the name stays while a connection to it is refused.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound && QFile::exists(path);
}

// Sets an environment variable for one test and puts it back afterwards.
class ScopedEnvironment
{
public:
    // The old state is read in the initialisers, before the body changes the variable. A null
    // value unsets it, while an empty but non-null one sets it to nothing. Only the pointer to the
    // name is kept, so the name must outlive the object, as a literal does.
    ScopedEnvironment(const char* name, const QString& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, QFile::encodeName(value));
    }
    ~ScopedEnvironment()
    {
        // A variable that was not set is removed again rather than left behind empty, which
        // programs may read differently.
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    // A copy would put the old value back a second time, perhaps after another test had set its
    // own.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

// How a test prepares a folder: missing, a folder with a mode, or a link to
// a folder of the user's alone.
enum class Prepared { Missing, Folder, Link };

// Returns whether the wanted state was reached. The mode counts for Folder alone; the rows pass 0
// with the other two.
bool prepare(const QString& path, Prepared how, int mode)
{
    const QByteArray name = QFile::encodeName(path);
    switch (how) {
    case Prepared::Missing:
        return true;
    case Prepared::Folder:
        // chmod after mkdir, so the mask of the test's process plays no part.
        return ::mkdir(name.constData(), 0700) == 0 && ::chmod(name.constData(), static_cast<mode_t>(mode)) == 0;
    case Prepared::Link: {
        // The target is a private folder of the user's own, so when the path is refused the link
        // itself is the only reason.
        const QByteArray target = name + "-target";
        return ::mkdir(target.constData(), 0700) == 0 && ::symlink(target.constData(), name.constData()) == 0;
    }
    }
    // Each enumerator returns above; this is reached only by a value outside the enum.
    return false;
}

} // namespace

// Each test uses a server name of its own under m_dir or sets up its own environment, so no test
// meets another's socket.
class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void secondStartHandsItsFilesOver();
    void secondStartHandsItsPairsOver();
    void aMessageOfAnotherShapeIsRefused_data();
    void aMessageOfAnotherShapeIsRefused();
    void withNobodyListeningNothingIsHandedOver();
    void onlyOneListens();
    void aSocketLeftBehindIsTakenOver();
    void serverNameIsPerUserAndDisplay();
    void socketOnlyInAFolderOfTheUsersAlone_data();
    void socketOnlyInAFolderOfTheUsersAlone();
    void temporaryFolderThatIsMissingMeansTheSystemOne();

private:
    // A full path, so the socket becomes a file in the temporary folder and leaveStaleSocket() can
    // bind the very same name.
    QString serverName(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

void TestSingleInstance::secondStartHandsItsFilesOver()
{
    SingleInstance first(serverName(u"brisano-prov"_s));
    // Listening has to come before the second start is made, as that one tries to connect as soon
    // as its thread runs.
    QVERIFY(first.listen());
    QSignalSpy received(&first, &SingleInstance::handedOver);

    // Letters outside ASCII and a space show that paths arrive unchanged.
    const QStringList files = {u"/hem/åsa/index.html"_s, u"/hem/åsa/Översikt.html"_s, u"/tmp/a b.txt"_s};
    SecondStart second(serverName(u"brisano-prov"_s), files);
    // QTRY_VERIFY runs the event loop while it waits. A plain wait on the thread would block the
    // side that has to answer.
    QTRY_VERIFY(second.finished());
    QVERIFY(second.handedOver());
    QCOMPARE(received.size(), 1);
    QCOMPARE(received.at(0).at(0).toStringList(), files);

    // A start without files only asks for the window.
    SecondStart bare(serverName(u"brisano-prov"_s), {});
    QTRY_VERIFY(bare.finished());
    QVERIFY(bare.handedOver());
    // The spy keeps the first hand-over too, so the second makes two and is found at index 1.
    QCOMPARE(received.size(), 2);
    QVERIFY(received.at(1).at(0).toStringList().isEmpty());
}

void TestSingleInstance::secondStartHandsItsPairsOver()
{
    SingleInstance first(serverName(u"brisano-par"_s));
    QVERIFY(first.listen());
    QSignalSpy received(&first, &SingleInstance::handedOver);

    using Pairs = std::vector<brisano::ReplacementPair>;
    // These values would break a hand-over that joined text with separators or stopped at a zero
    // byte: an empty replacement, commas, semicolons, tabs, quotes, a line break. The last word is
    // given its length of 8, three letters, a zero and four letters; without it the string would
    // end after "nul".
    const Pairs pairs = {{"färg", "kulör"}, {"tom ersättning", ""}, {"a,b;c\td\"e", "rad\nbrytning"},
                         {std::string("nul\0mitt", 8), "x"}};
    const QStringList files = {u"/hem/åsa/sida.html"_s};
    SecondStart second(serverName(u"brisano-par"_s), files, pairs);
    QTRY_VERIFY(second.finished());
    QVERIFY(second.handedOver());
    QCOMPARE(received.size(), 1);
    QCOMPARE(received.at(0).at(0).toStringList(), files);
    // The signal's second argument carries the pairs, compared with order and zero bytes included.
    QVERIFY(received.at(0).at(1).value<Pairs>() == pairs);

    // Pairs without files come over too.
    SecondStart onlyPairs(serverName(u"brisano-par"_s), {}, {{"ett", "två"}});
    QTRY_VERIFY(onlyPairs.finished());
    QVERIFY(onlyPairs.handedOver());
    QCOMPARE(received.size(), 2);
    QVERIFY(received.at(1).at(0).toStringList().isEmpty());
    QVERIFY(received.at(1).at(1).value<Pairs>() == (Pairs{{"ett", "två"}}));
}

void TestSingleInstance::aMessageOfAnotherShapeIsRefused_data()
{
    QTest::addColumn<QByteArray>("body");
    // Gives the bytes that a writer puts on a stream. This is the body alone; the test adds the
    // length in front.
    const auto body = [](auto write) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        write(out);
        return bytes;
    };
    const QStringList files = {u"/tmp/fil.txt"_s};
    // The message of the first version: the files alone.
    QTest::newRow("files alone") << body([&](QDataStream& out) { out << files; });
    // Like a good message but for the version, 3 where the rows below write 2.
    QTest::newRow("another version") << body([&](QDataStream& out) {
        out << quint32(0x4252484F) << quint16(3) << files << quint32(0);
    });
    // The count promises two pairs, which is four byte arrays, but only two follow: enough for one
    // pair.
    QTest::newRow("fewer pairs than counted") << body([&](QDataStream& out) {
        out << quint32(0x4252484F) << quint16(2) << files << quint32(2) << QByteArray("a") << QByteArray("b");
    });
    // The count says 4294967280 pairs and no byte follows, so a reader that made room by the count
    // alone would fail here.
    QTest::newRow("a count far beyond the bytes") << body([&](QDataStream& out) {
        out << quint32(0x4252484F) << quint16(2) << files << quint32(0xFFFFFFF0);
    });
    // Complete with zero pairs, then one byte too many. A reader has to check that the body is
    // used up, not just that the fields could be read.
    QTest::newRow("bytes left over") << body([&](QDataStream& out) {
        out << quint32(0x4252484F) << quint16(2) << files << quint32(0) << quint8(1);
    });
    // A default QByteArray is null, and QDataStream writes a null array as the length 0xFFFFFFFF
    // with nothing after it.
    QTest::newRow("empty") << QByteArray();
}

// Whatever is not a whole message of this version is dropped unanswered, so
// the window gets nothing and the sender knows it.
void TestSingleInstance::aMessageOfAnotherShapeIsRefused()
{
    QFETCH(QByteArray, body);
    SingleInstance first(serverName(u"brisano-form"_s));
    QVERIFY(first.listen());
    QSignalSpy received(&first, &SingleInstance::handedOver);

    QLocalSocket sender;
    // A bare socket is used because handOver() offers no way to send a body of one's own.
    sender.connectToServer(first.fullServerName());
    QVERIFY(sender.waitForConnected(3000));
    QByteArray framed;
    {
        // QDataStream puts a 32-bit length before a byte array. The row "files alone" is 4 bytes
        // of count, 4 of string length and 24 for twelve UTF-16 characters, so 32 in all and 36
        // once framed.
        QDataStream out(&framed, QIODevice::WriteOnly);
        out << body;
    }
    sender.write(framed);
    QVERIFY(sender.waitForBytesWritten(3000));
    // Both ends live on this thread, so the event loop that runs here lets the server read the
    // message and drop the connection.
    QTRY_COMPARE(sender.state(), QLocalSocket::UnconnectedState);
    QCOMPARE(sender.bytesAvailable(), 0);
    QCOMPARE(received.size(), 0);

    // The program still takes a good message afterwards.
    SecondStart good(serverName(u"brisano-form"_s), {u"/tmp/fil.txt"_s}, {{"a", "b"}});
    QTRY_VERIFY(good.finished());
    QVERIFY(good.handedOver());
    QCOMPARE(received.size(), 1);
}

void TestSingleInstance::withNobodyListeningNothingIsHandedOver()
{
    // It never calls listen(), so no socket exists under this name. The hand-over can run on the
    // test's own thread, as there is no answer to wait for.
    SingleInstance nobody(serverName(u"ingen-lyssnar"_s));
    QVERIFY(!nobody.handOver({u"/tmp/fil.txt"_s}));
    // A failed hand-over does not turn the object into the listener; that takes a call to
    // listen().
    QVERIFY(!nobody.isListening());
}

void TestSingleInstance::onlyOneListens()
{
    SingleInstance first(serverName(u"en-enda"_s));
    SingleInstance second(serverName(u"en-enda"_s));
    QVERIFY(first.listen());
    QVERIFY(!second.listen());
    // The failed attempt has not cost the first program its place.
    QVERIFY(first.isListening());
    QSignalSpy received(&first, &SingleInstance::handedOver);
    // A hand-over tells more than isListening(), which could stay true even if the socket file had
    // been replaced under the first program.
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
    // The file exists but nobody is behind it, which must count the same as no file at all.
    QVERIFY(!nobody.handOver({u"/tmp/fil.txt"_s}));

    SingleInstance first(name);
    // The name is still occupied by the old file here, so success means that listen() cleared it
    // away.
    QVERIFY(first.listen());
    QSignalSpy received(&first, &SingleInstance::handedOver);
    SecondStart second(name, {u"/tmp/fil.txt"_s});
    QTRY_VERIFY(second.finished());
    QVERIFY(second.handedOver());
    QCOMPARE(received.size(), 1);
}

void TestSingleInstance::serverNameIsPerUserAndDisplay()
{
    // The socket's folder is made in the test's own temporary folder.
    const ScopedEnvironment runtime("XDG_RUNTIME_DIR", QString());
    const ScopedEnvironment temporary("TMPDIR", m_dir.path());
    // Unset, so that DISPLAY is the only thing that differs between the two names.
    const ScopedEnvironment wayland("WAYLAND_DISPLAY", QString());
    QString seven;
    {
        // The inner scope puts DISPLAY back before the second value is set, so the two objects
        // never overlap.
        const ScopedEnvironment display("DISPLAY", u":7"_s);
        seven = SingleInstance::defaultServerName();
    }
    const ScopedEnvironment display("DISPLAY", u":8"_s);
    const QString eight = SingleInstance::defaultServerName();
    // Needed beside the comparison: an empty name would also differ from the other one.
    QVERIFY(!seven.isEmpty());
    QVERIFY(seven != eight);
    QVERIFY(QFileInfo(seven).fileName().contains(QString::number(::getuid())));
}

// Where the socket may live decides who can take its name or answer in the
// running program's place: only a folder none but the user may change will do.
void TestSingleInstance::socketOnlyInAFolderOfTheUsersAlone_data()
{
    QTest::addColumn<Prepared>("runtime");
    QTest::addColumn<int>("runtimeMode");
    QTest::addColumn<Prepared>("own");
    QTest::addColumn<int>("ownMode");
    // "runtime", "own" (the user's folder in the temporary folder), or "none".
    QTest::addColumn<QString>("expected");

    QTest::newRow("runtime folder of the user's alone") << Prepared::Folder << 0700 << Prepared::Missing << 0 << u"runtime"_s;
    // Reading does no harm: 0755 gives neither the group nor others the right to write, so the
    // folder is accepted.
    QTest::newRow("runtime folder others may read") << Prepared::Folder << 0755 << Prepared::Missing << 0 << u"runtime"_s;
    QTest::newRow("runtime folder anyone may write") << Prepared::Folder << 0777 << Prepared::Missing << 0 << u"own"_s;
    QTest::newRow("runtime folder the group may write") << Prepared::Folder << 0770 << Prepared::Missing << 0 << u"own"_s;
    QTest::newRow("runtime folder is a link") << Prepared::Link << 0 << Prepared::Missing << 0 << u"own"_s;
    QTest::newRow("runtime folder missing") << Prepared::Missing << 0 << Prepared::Missing << 0 << u"own"_s;
    QTest::newRow("own folder there already, private") << Prepared::Missing << 0 << Prepared::Folder << 0700 << u"own"_s;
    // Both places are writable by others, so no name is left to choose and the program goes
    // without a socket.
    QTest::newRow("own folder there already, anyone may write") << Prepared::Folder << 0777 << Prepared::Folder << 0777 << u"none"_s;
    // 0730 lets the group write and enter but not list, so the check must look at the write bit
    // and not at reading.
    QTest::newRow("own folder there already, the group may write") << Prepared::Missing << 0 << Prepared::Folder << 0730 << u"none"_s;
    QTest::newRow("own folder is a link") << Prepared::Missing << 0 << Prepared::Link << 0 << u"none"_s;
}

void TestSingleInstance::socketOnlyInAFolderOfTheUsersAlone()
{
    QFETCH(Prepared, runtime);
    QFETCH(int, runtimeMode);
    QFETCH(Prepared, own);
    QFETCH(int, ownMode);
    QFETCH(QString, expected);

    // A new root for each row, so the folders of one row cannot decide the next.
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString runtimeFolder = root.filePath(u"runtime"_s);
    const QString temporary = root.filePath(u"tmp"_s);
    QVERIFY(QDir().mkdir(temporary));
    // Must match the name the class itself builds, such as tmp/brisano-1000 for user 1000, or the
    // prepared folder would go unnoticed.
    const QString ownFolder = temporary + u"/brisano-%1"_s.arg(::getuid());
    QVERIFY(prepare(runtimeFolder, runtime, runtimeMode));
    QVERIFY(prepare(ownFolder, own, ownMode));

    // Set even when the folder is missing, so that row tests a variable that names nothing, not an
    // unset one.
    const ScopedEnvironment runtimeVariable("XDG_RUNTIME_DIR", runtimeFolder);
    const ScopedEnvironment temporaryVariable("TMPDIR", temporary);
    // Made after both variables are set, since it is given no name and picks its own from the
    // environment.
    SingleInstance instance;
    const bool listening = instance.listen();
    const QString where = QFileInfo(instance.fullServerName()).absolutePath();

    if (expected == u"none"_s) {
        // With no acceptable folder the name stays empty, and both listening and handing over fail
        // instead of falling back elsewhere.
        QVERIFY(instance.serverName().isEmpty());
        QVERIFY(!listening);
        QVERIFY(instance.fullServerName().isEmpty());
        QVERIFY(!instance.handOver({u"/tmp/fil.txt"_s}));
        return;
    }
    QVERIFY(listening);
    // Through a followed link the socket would stand in the link's target, so that place is ruled
    // out as well.
    QVERIFY(!instance.fullServerName().startsWith(runtimeFolder + u"-target"_s));
    if (expected == u"runtime"_s) {
        QCOMPARE(where, runtimeFolder);
        return;
    }
    QCOMPARE(where, ownFolder);
    QVERIFY(!instance.fullServerName().startsWith(runtimeFolder + u'/'));
    struct stat status {};
    // lstat does not follow links, so a link in the folder's place would fail the directory check
    // below.
    QCOMPARE(::lstat(QFile::encodeName(ownFolder).constData(), &status), 0);
    QVERIFY(S_ISDIR(status.st_mode));
    QCOMPARE(status.st_uid, ::getuid());
    // 077 covers all rights of the group and others: 0700 leaves 0, while 0755 would leave 055.
    // This holds for a folder just made and for one found there.
    QCOMPARE(status.st_mode & 077, 0u);
}

// $TMPDIR naming a folder that is not there must not put the socket's folder
// at the top of the file system.
void TestSingleInstance::temporaryFolderThatIsMissingMeansTheSystemOne()
{
    const QString own = u"/tmp/brisano-%1"_s.arg(::getuid());
    const QString atTheTop = u"/brisano-%1"_s.arg(::getuid());
    // Noted before the call, because socketFolder() may create either folder and one that was
    // there already must stay.
    const bool ownWasThere = QFileInfo::exists(own);
    const bool topWasThere = QFileInfo::exists(atTheTop);
    QString folder;
    {
        const ScopedEnvironment runtime("XDG_RUNTIME_DIR", QString());
        // Nothing creates this subfolder, so the variable names a path that does not exist.
        const ScopedEnvironment temporary("TMPDIR", m_dir.filePath(u"saknas"_s));
        folder = SingleInstance::socketFolder();
    }
    // Only what this test made goes again.
    if (!ownWasThere)
        QDir().rmdir(own);
    if (!topWasThere)
        QDir().rmdir(atTheTop);
    // Checked after the tidying up, since a failed check returns at once. An empty result is
    // allowed because a folder already there under that name may be one the class refuses.
    QVERIFY2(folder.isEmpty() || folder == own, qPrintable(folder));
}

// The moc file is included below because the class with Q_OBJECT stands in a source file, not in a
// header.
QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
