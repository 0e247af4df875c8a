#pragma once

#include <string_view>

namespace brisano {

// Hears, in a dry run, the new content a real run would write for each
// file, in the pieces the run makes it (a large file is never whole in
// memory). A row may be worked through more than once (a file found not to
// be UTF-8 goes through again in Windows-1252): started() drops what came
// before. Whether the row's file would be rewritten at all is told after, by
// the row's report (RunObserver::rowFinished); a row that is refused may have
// handed on part of a content first.
class ContentSink
{
public:
    virtual ~ContentSink() = default;
    // A pass over the row's file begins.
    virtual void started() = 0;
    // The next bytes of the new file, line ends and final CR LF included.
    virtual void write(std::string_view piece) = 0;
};

} // namespace brisano
