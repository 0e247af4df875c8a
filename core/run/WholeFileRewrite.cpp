/*
 * Turns one open file into its replaced text, held in memory. The text comes from the read-ahead
 * if that still matches the file, otherwise from readText(), which reads, checks and converts it.
 * Either way pairs.take() must succeed for the encoding found before the applier for it is fetched
 * and started. The result stays in that applier, so text() may be called only after a rewrite that
 * succeeded.
 */
#include "core/run/WholeFileRewrite.h"

#include "core/encoding/LineText.h"
#include "core/text/PairApplier.h"
#include "core/run/ReadAhead.h"
#include "core/run/RunPairs.h"
#include "core/encoding/TextEncoding.h"
#include "core/base/WorkTicker.h"

#include <algorithm>
#include <new>

namespace brisano {

std::optional<FileFailure> WholeFileRewrite::rewrite(TargetFile& file, RunPairs& pairs, const Limits& limits,
                                                     bool& tooBigForMemory, std::vector<std::size_t>& counts,
                                                     WorkTicker* ticker, ReadAhead* ahead, std::size_t row)
{
    tooBigForMemory = false;
    const std::size_t textLimit = textRoom(limits.maxTextBytes);
    bool utf8 = false;
    bool scanned = false;
    if (ahead && ahead->take(row, file.info(), m_text, utf8, m_presence, scanned)) {
        // The reading was done elsewhere, so its progress is credited in one step: a 3 MiB file
        // counts as 6 MiB.
        if (ticker)
            ticker->advance(2 * static_cast<std::size_t>(file.info().st_size));
        if (auto failure = pairs.take(utf8))
            return failure;
    } else if (auto failure = readText(file, pairs, limits, tooBigForMemory, utf8, ticker)) {
        return failure;
    }
    PairApplier& applier = pairs.applier(utf8);
    // Too large here is final: tooBigForMemory stays false, since pieces would meet the same
    // limit. With maxTextBytes at 100, 98 bytes pass and 99 do not.
    if (m_text.size() > textLimit)
        return FileFailure{RowOutcome::TooLarge, {}};
    if (scanned)
        applier.start(m_text, m_presence, ticker);
    else
        applier.start(m_text, ticker);

    const std::size_t limit = std::min(textLimit, limits.inMemoryBytes);
    bool applied = false;
    try {
        applied = applier.applyAll(limit, counts, ticker);
    } catch (const std::bad_alloc&) {
        applied = false;
    }
    if (!applied) {
        // Running out of memory ends here too. Streaming can help only if the in-memory limit was
        // the lower one, as with 16 MiB against 100 MiB.
        tooBigForMemory = limit < textLimit;
        return FileFailure{RowOutcome::TooLarge, {}};
    }
    m_applier = &applier;
    return std::nullopt;
}

std::optional<FileFailure> readTextBytes(TargetFile& file, std::size_t maxBytes, std::string& bytes, std::size_t& size,
                                         bool& utf8, WorkTicker* ticker)
{
    if (auto failure = file.readWhole(bytes, size, maxBytes, ticker))
        return failure;
    // The buffer may be longer than the file and still hold bytes of an earlier one, so the checks
    // see only the first size bytes.
    const std::string_view read(bytes.data(), size);
    if (!looksLikeText(read, ticker))
        return FileFailure{RowOutcome::NotText, {}};
    utf8 = isValidUtf8(read, ticker);
    return std::nullopt;
}

// Reads the file into m_text, checks it and finds its encoding.
std::optional<FileFailure> WholeFileRewrite::readText(TargetFile& file, RunPairs& pairs, const Limits& limits,
                                                      bool& tooBigForMemory, bool& utf8, WorkTicker* ticker)
{
    const std::size_t memoryLimit = std::min(limits.maxTextBytes, limits.inMemoryBytes);
    std::size_t size = 0;
    if (auto failure = readTextBytes(file, memoryLimit, m_fileBytes, size, utf8, ticker)) {
        // Text that fails the check is not worth streaming, nor is a file that broke maxTextBytes
        // itself.
        tooBigForMemory = failure->outcome == RowOutcome::TooLarge && memoryLimit < limits.maxTextBytes;
        return failure;
    }
    if (auto failure = pairs.take(utf8))
        return failure;
    try {
        takeLineText(m_fileBytes, size, m_text, ticker);
    } catch (const std::bad_alloc&) {
        return FileFailure{RowOutcome::TooLarge, {}};
    }
    return std::nullopt;
}

std::string& WholeFileRewrite::text()
{
    return m_applier->text();
}

} // namespace brisano
