/*
 * Rewrites one file wholly in memory. The bytes are read, checked to be text and tested for UTF-8,
 * which picks the applier; the text then goes to that applier, which makes the replacements. The
 * result stays in the applier, and text() hands it out after a rewrite() that returned no failure.
 */
#include "core/WholeFileRewrite.h"

#include "core/LineText.h"
#include "core/PairApplier.h"
#include "core/RunPairs.h"
#include "core/TextEncoding.h"

#include <algorithm>
#include <new>

namespace brisano {

std::optional<FileFailure> WholeFileRewrite::rewrite(TargetFile& file, RunPairs& pairs, const Limits& limits,
                                                     bool& tooBigForMemory, std::vector<std::size_t>& counts,
                                                     WorkTicker* ticker)
{
    tooBigForMemory = false;
    const std::size_t textLimit = textRoom(limits.maxTextBytes);
    const std::size_t memoryLimit = std::min(limits.maxTextBytes, limits.inMemoryBytes);
    std::size_t size = 0;
    if (auto failure = file.readWhole(m_fileBytes, size, memoryLimit, ticker)) {
        // Set only when the in-memory limit was the tighter one: with 100 for text and 10 in
        // memory, a TooLarge read sets it; with 10 and 100 it stays false.
        tooBigForMemory = failure->outcome == RowOutcome::TooLarge && memoryLimit < limits.maxTextBytes;
        return failure;
    }
    const std::string_view bytes(m_fileBytes.data(), size);
    if (!looksLikeText(bytes, ticker))
        return FileFailure{RowOutcome::NotText, {}};
    const bool utf8 = isValidUtf8(bytes, ticker);
    if (auto failure = pairs.take(utf8))
        return failure;
    PairApplier& applier = pairs.applier(utf8);
    if (lineEndsAreCrLf(bytes)) {
        // Already the text, less its last line end: taken over, not copied.
        m_fileBytes.resize(bytes.ends_with("\r\n") ? size - 2 : size);
        // The swap also leaves the old text's buffer in m_fileBytes; bytes must not be used from
        // here on.
        m_text.swap(m_fileBytes);
    } else {
        try {
            buildLineText(bytes, m_text, ticker);
        } catch (const std::bad_alloc&) {
            return FileFailure{RowOutcome::TooLarge, {}};
        }
    }
    if (m_text.size() > textLimit)
        return FileFailure{RowOutcome::TooLarge, {}};
    applier.start(m_text, ticker);

    const std::size_t limit = std::min(textLimit, limits.inMemoryBytes);
    bool applied = false;
    try {
        applied = applier.applyAll(limit, counts, ticker);
    } catch (const std::bad_alloc&) {
        applied = false;
    }
    if (!applied) {
        // Running out of memory ends here too, and sets the flag only if limit was below
        // textLimit.
        tooBigForMemory = limit < textLimit;
        return FileFailure{RowOutcome::TooLarge, {}};
    }
    m_applier = &applier;
    return std::nullopt;
}

std::string& WholeFileRewrite::text()
{
    return m_applier->text();
}

} // namespace brisano
