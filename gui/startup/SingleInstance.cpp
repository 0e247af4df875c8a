#include "gui/startup/SingleInstance.h"

#include "core/files/FileSystemCalls.h"
#include "core/files/HeldFolder.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The answer that tells the later start its files were taken.
constexpr char kTaken = 'k';

// The start of every message: "BRHO", then the version of what follows.
constexpr quint32 kMark = 0x4252484F;
constexpr quint16 kVersion = 2;
// A message larger than this is no hand-over and is not read further.
constexpr qint64 kMaxMessageBytes = 256 * 1024 * 1024;

QByteArray handOverMessage(const QStringList& files, const std::vector<brisano::ReplacementPair>& pairs)
{
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out << kMark << kVersion << files << static_cast<quint32>(pairs.size());
    for (const brisano::ReplacementPair& pair : pairs)
        out << QByteArray::fromStdString(pair.word) << QByteArray::fromStdString(pair.replacement);
    return message;
}

// False for a message of another version, a cut one, or one with bytes left over.
bool readHandOverMessage(const QByteArray& message, QStringList& files, std::vector<brisano::ReplacementPair>& pairs)
{
    QDataStream in(message);
    quint32 mark = 0;
    quint16 version = 0;
    in >> mark >> version;
    if (in.status() != QDataStream::Ok || mark != kMark || version != kVersion)
        return false;
    quint32 count = 0;
    in >> files >> count;
    // Each pair takes at least eight bytes, so a count beyond that is a lie.
    if (in.status() != QDataStream::Ok || static_cast<qint64>(count) > (message.size() - in.device()->pos()) / 8)
        return false;
    pairs.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        QByteArray word;
        QByteArray replacement;
        in >> word >> replacement;
        if (in.status() != QDataStream::Ok)
            return false;
        pairs.push_back({word.toStdString(), replacement.toStdString()});
    }
    return in.atEnd();
}

// Whether path is a folder none but the user may change, so that nobody else
// can take the socket's name or put a socket of their own there. With create,
// a missing folder is made for the user alone first.
bool isPrivateFolder(QString path, bool create)
{
    // A trailing slash would make the link check look through a link.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    if (!path.startsWith(u'/'))
        return false;
    const brisano::HeldFolder folder = brisano::HeldFolder::open(
        brisano::systemFileCalls(), AT_FDCWD, QFile::encodeName(path).toStdString(), create);
    return folder.isOpen();
}

} // namespace

QString SingleInstance::socketFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivateFolder(runtime, false))
        return QDir::cleanPath(runtime);
    // No usable runtime folder: one of the user's own in the temporary
    // folder. One that is there already but not the user's alone is not
    // used, since someone else may be waiting on it.
    // (The toolkit gives no temporary folder when $TMPDIR names none.)
    QString temporary = QDir::tempPath();
    if (temporary.isEmpty())
        temporary = u"/tmp"_s;
    const QString own = QDir::cleanPath(temporary) + u"/brisano-%1"_s.arg(::getuid());
    if (isPrivateFolder(own, true))
        return own;
    return {};
}

QString SingleInstance::defaultServerName()
{
    // Per user, and per display: a program on another screen (another
    // session, a test's own X server) is not this one.
    const QString folder = socketFolder();
    if (folder.isEmpty())
        return {};
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty())
        display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        display = QGuiApplication::platformName();
    display.replace(u'/', u'_');
    return folder + u"/brisano-%1-%2"_s.arg(::getuid()).arg(display);
}

SingleInstance::SingleInstance(const QString& serverName, QObject* parent)
    : QObject(parent)
    , m_serverName(serverName)
{
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::handOver(const QStringList& files, const std::vector<brisano::ReplacementPair>& pairs,
                              int timeoutMs) const
{
    if (m_serverName.isEmpty())
        return false;
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime())))
        return false;
    const QByteArray message = handOverMessage(files, pairs);
    QByteArray framed;
    {
        QDataStream out(&framed, QIODevice::WriteOnly);
        out << message;
    }
    socket.write(framed);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
            return false;
    }
    // Done only once the running program says it took the files.
    while (socket.bytesAvailable() < 1) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return false;
    }
    char answer = 0;
    return socket.getChar(&answer) && answer == kTaken;
}

bool SingleInstance::listen()
{
    if (m_server)
        return m_server->isListening();
    if (m_serverName.isEmpty())
        return false;
    // Someone answering there is a running program. Nobody answering means a
    // socket left behind by a program that did not end cleanly, or none.
    // (With the user-only access option the toolkit would quietly replace a
    // live socket, so the question is asked first.)
    {
        QLocalSocket probe;
        probe.connectToServer(m_serverName);
        if (probe.waitForConnected(1000))
            return false;
    }
    QLocalServer::removeServer(m_serverName);
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_serverName)) {
        delete server;
        return false;
    }
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::takeConnection);
    return true;
}

bool SingleInstance::isListening() const
{
    return m_server && m_server->isListening();
}

QString SingleInstance::fullServerName() const
{
    return m_server ? m_server->fullServerName() : QString();
}

void SingleInstance::takeConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readHandOver(socket); });
        if (socket->bytesAvailable() > 0)
            readHandOver(socket);
    }
}

void SingleInstance::readHandOver(QLocalSocket* socket)
{
    // The message may arrive in pieces; wait until it is whole.
    if (socket->bytesAvailable() > kMaxMessageBytes + 8) {
        socket->disconnect(this);
        socket->disconnectFromServer();
        return;
    }
    QDataStream in(socket);
    in.startTransaction();
    QByteArray message;
    in >> message;
    if (!in.commitTransaction())
        return;
    socket->disconnect(this);
    QStringList files;
    std::vector<brisano::ReplacementPair> pairs;
    if (!readHandOverMessage(message, files, pairs)) {
        socket->disconnectFromServer();
        return;
    }
    socket->putChar(kTaken);
    socket->flush();
    emit handedOver(files, pairs);
}
