#pragma once

#include "core/RunObserver.h"

#include <QElapsedTimer>

// Keeps the windows alive during a replacement run on the window thread:
// now and then it lets them repaint and answer the system, but takes no
// pointer or key input (that waits until the run has ended). While it exists
// the pointer shows that the program is busy.
class RunPacer final : public brisano::RunObserver
{
public:
    static constexpr int kIntervalMs = 50;

    RunPacer();
    ~RunPacer() override;
    RunPacer(const RunPacer&) = delete;
    RunPacer& operator=(const RunPacer&) = delete;

    void stillWorking() override;

private:
    QElapsedTimer m_sinceLastBreath;
};
