#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QThread;
class QWidget;
class RunInputGate;

namespace brisano {
class UndoStore;
struct UndoResult;
}

// "Ångra senaste ersättningen": puts back the files of the last run, on a
// thread of its own, then tells the user in a plain message what was
// restored and what was not. Keeps the store of old versions that every run
// of the window fills.
class UndoCommand : public QObject
{
    Q_OBJECT

public:
    explicit UndoCommand(QWidget* window);
    ~UndoCommand() override;

    // The store, made on first use; state lives in the user's state folder.
    brisano::UndoStore& store();
    bool isWorking() const { return m_thread != nullptr; }
    void start();

    // What the message says about result.
    static QString message(const brisano::UndoResult& result);

signals:
    // The undo is over and its message shown.
    void finished(const QString& message);

private:
    void show(const brisano::UndoResult& result);

    QWidget* m_window = nullptr;
    std::unique_ptr<brisano::UndoStore> m_store;
    std::unique_ptr<QThread> m_thread;
    std::unique_ptr<RunInputGate> m_gate;
};
