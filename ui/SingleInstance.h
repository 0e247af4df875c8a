#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

// One Brisano per user and display. The first program to start listens on a
// local socket; a later start hands its files over to it and ends, so the
// files join the running window's list instead of opening a second program.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // The socket for this user and display, e.g.
    // "/run/user/1000/brisano-1000-:0", or "brisano-1000-:0" in the temporary
    // folder when the user has no runtime folder.
    static QString defaultServerName();

    explicit SingleInstance(const QString& serverName = defaultServerName(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Gives the files (possibly none) to the program that is already running
    // and waits until it has taken them. False when no program answers, and
    // then nothing was handed over.
    bool handOver(const QStringList& files, int timeoutMs = 3000) const;

    // Starts answering later starts, reachable by this user only. A socket
    // left behind by a program that ended without cleaning up is taken over.
    // False when another program is listening (or the socket cannot be made).
    bool listen();
    bool isListening() const;

signals:
    // Files another start handed over, in its order; empty when it was
    // started without files and only wants the window shown.
    void filesReceived(const QStringList& files);

private:
    void takeConnection();
    void readHandOver(QLocalSocket* socket);

    QString m_serverName;
    QLocalServer* m_server = nullptr;
};
