#pragma once

// While it lives, SIGINT and SIGTERM do not end the program but only ask a
// windowless run to stop after the file at hand, so no file is left half done.
// One at a time; the handlers it replaced come back when it ends.
class StopSignals
{
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    bool stopRequested() const;
};
