#pragma once

namespace brisano {

struct RowReport;

// Hears from a replacement run while it works. The run stays on the calling
// thread; stillWorking() comes between pairs, between files and about every
// 32 MB of work inside a file (RunSettings::progressStepBytes), so the window can repaint (without taking user
// input) during a long run. Progress itself is shown by the selections the
// run makes in the lists, which their own listeners see.
class RunObserver
{
public:
    virtual ~RunObserver() = default;
    virtual void stillWorking() {}
    virtual void rowFinished(const RowReport& /*report*/) {}
};

} // namespace brisano
