#pragma once

// While it lives, a first SIGINT or SIGTERM does not end the program but only
// asks a windowless run to stop after the file at hand, so no file is left
// half done, and says so on stderr; a second one ends the program at once, with status 128 plus the
// signal's number, as the shell reports a program a signal ended.
// One at a time; the handlers it replaced come back when it ends.
class StopSignals
{
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    bool stopRequested() const;
    // The signal that asked for the stop, or 0.
    int signalReceived() const;
};
