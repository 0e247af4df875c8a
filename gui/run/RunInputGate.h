#pragma once

#include <QObject>
#include <QSet>

class QWidget;

// While a run works, the windows keep painting and can be dragged by their
// background, but the user's commands do nothing: clicks on hot-spots and
// lists, keys, typing, menus and drops are dropped, not kept for later.
// Escape asks the run to stop; the hot-spots given as exits still work. The
// pointer shows that the program is busy.
class RunInputGate : public QObject
{
    Q_OBJECT

public:
    explicit RunInputGate(QSet<const QWidget*> exits, QObject* parent = nullptr);
    ~RunInputGate() override;
    RunInputGate(const RunInputGate&) = delete;
    RunInputGate& operator=(const RunInputGate&) = delete;

signals:
    void escapePressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isExit(const QObject* watched) const;

    QSet<const QWidget*> m_exits;
};
