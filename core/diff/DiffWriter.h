#pragma once

#include "core/diff/ByteSpool.h"
#include "core/diff/UnifiedDiff.h"

#include "core/run/ContentSink.h"

#include <cstdio>
#include <string>

// The diff of a dry run: keeps the new content the run makes for the row at
// hand, and once the row's report says the file would be rewritten, writes
// the diff from the file as it is on disk (a dry run leaves it as it is) to
// that content.
class DiffWriter final : public brisano::ContentSink
{
public:
    DiffWriter(std::FILE* out, bool colour) : m_diff(out, colour) {}

    void started() override;
    void write(std::string_view piece) override;

    // Writes the diff for the row whose content came last, and forgets it.
    // False when the file or the content could not be read again, or the
    // output failed.
    bool writeDiff(const std::string& path);
    // Forgets the content of a row that would not be rewritten.
    void drop();

private:
    ByteSpool m_content;
    UnifiedDiff m_diff;
};
