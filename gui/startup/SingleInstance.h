#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include "core/text/ReplacementPair.h"

#include <vector>

class QLocalServer;
class QLocalSocket;

// One Brisano per user and display. The first program to start listens on a
// local socket; a later start hands its pairs and files over to it and ends,
// so they join the running window's lists instead of opening a second
// program.
//
// The message is one length-prefixed QDataStream byte array holding a mark
// and version, the files, and the pairs as UTF-8 bytes. The running program
// takes it whole or not at all: a message of another version, a cut one or
// one with bytes left over is dropped unanswered, and the later start then
// hears that nothing was handed over.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // The folder for the socket: the user's runtime folder when it is the
    // user's alone, else a folder of the user's own in the temporary folder
    // (made when missing). Empty when neither is safe to use.
    static QString socketFolder();
    // The socket for this user and display, e.g.
    // "/run/user/1000/brisano-1000-:0" or "/tmp/brisano-1000/brisano-1000-:0";
    // empty when there is no safe folder for it, and then there is no
    // hand-over: every start has its own window.
    static QString defaultServerName();

    explicit SingleInstance(const QString& serverName = defaultServerName(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Gives the files and pairs (possibly none) to the program that is
    // already running and waits until it has taken them. False when no
    // program answers, and then nothing was handed over.
    bool handOver(const QStringList& files, const std::vector<brisano::ReplacementPair>& pairs = {},
                  int timeoutMs = 3000) const;

    // Starts answering later starts, reachable by this user only. A socket
    // left behind by a program that ended without cleaning up is taken over.
    // False when another program is listening (or the socket cannot be made).
    bool listen();
    bool isListening() const;
    // Where it listens, as a path; empty when it does not.
    QString fullServerName() const;
    const QString& serverName() const { return m_serverName; }

signals:
    // What another start handed over, in its order; both empty when it was
    // started with neither and only wants the window shown.
    void handedOver(const QStringList& files, const std::vector<brisano::ReplacementPair>& pairs);

private:
    void takeConnection();
    void readHandOver(QLocalSocket* socket);

    QString m_serverName;
    QLocalServer* m_server = nullptr;
};
