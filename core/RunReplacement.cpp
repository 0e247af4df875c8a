#include "core/RunReplacement.h"

#include "core/FileList.h"
#include "core/FileWriter.h"
#include "core/LineText.h"
#include "core/PairList.h"
#include "core/ReplaceAll.h"
#include "core/RunObserver.h"
#include "core/TargetFile.h"
#include "core/TextEncoding.h"
#include "core/TextLimit.h"
#include "core/WorkTicker.h"

#include <optional>
#include <string>
#include <string_view>

namespace brisano {

namespace {

struct EncodedPair
{
    std::string_view word;
    std::string_view replacement;
};

// Buffers kept for the whole run, so files and pairs reuse their memory.
struct RunBuffers
{
    std::string fileBytes; // the file as read; later lent to replaceAll
    std::string text;      // the text being worked on
    std::vector<std::string> windows1252; // pair texts re-encoded, two per pair
    std::vector<EncodedPair> pairs;
};

// Takes the pairs as they are in the lists now, in the file's encoding.
// Encoding failure when one of them cannot be written in it.
std::optional<FileFailure> encodePairs(const PairList& pairList, std::int16_t pairBound, bool utf8,
                                       RunBuffers& buffers)
{
    const std::size_t count = pairBound < 0 ? 0 : static_cast<std::size_t>(pairBound) + 1;
    buffers.pairs.clear();
    if (!utf8 && buffers.windows1252.size() < 2 * count)
        buffers.windows1252.resize(2 * count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto index = static_cast<std::int16_t>(i);
        const std::string& word = pairList.lstOrd().text(index);
        const std::string& replacement = pairList.lstReplace().text(index);
        if (utf8) {
            if (!isValidUtf8(word) || !isValidUtf8(replacement))
                return FileFailure{RowOutcome::Encoding, {}};
            buffers.pairs.push_back({word, replacement});
        } else {
            std::string& encodedWord = buffers.windows1252[2 * i];
            std::string& encodedReplacement = buffers.windows1252[2 * i + 1];
            if (!utf8ToWindows1252(word, encodedWord) || !utf8ToWindows1252(replacement, encodedReplacement))
                return FileFailure{RowOutcome::Encoding, {}};
            buffers.pairs.push_back({encodedWord, encodedReplacement});
        }
    }
    return std::nullopt;
}

class Run
{
public:
    Run(FileList& files, PairList& pairs, RunObserver* observer, std::size_t maxTextBytes)
        : m_files(files), m_pairs(pairs), m_observer(observer), m_maxTextBytes(maxTextBytes),
          m_ticker([observer] {
              if (observer)
                  observer->stillWorking();
          })
    {
    }

    RowReport processRow(std::int16_t row);

private:
    std::optional<FileFailure> prepare(TargetFile& file, std::int16_t pairBound);
    void selectPair(std::int16_t index);
    // Room for the text itself: the written file adds a final CR LF.
    std::size_t textLimit() const { return m_maxTextBytes > 2 ? m_maxTextBytes - 2 : 0; }

    FileList& m_files;
    PairList& m_pairs;
    RunObserver* m_observer = nullptr;
    std::size_t m_maxTextBytes = 0;
    WorkTicker m_ticker;
    RunBuffers m_buffers;
};

void Run::selectPair(std::int16_t index)
{
    m_pairs.lstOrd().select(index);
    m_pairs.lstReplace().select(index);
}

// Reads the file and builds its text; any refusal leaves the file untouched.
std::optional<FileFailure> Run::prepare(TargetFile& file, std::int16_t pairBound)
{
    if (auto failure = file.checkWritable())
        return failure;
    if (auto failure = file.readAll(m_buffers.fileBytes, m_maxTextBytes, &m_ticker))
        return failure;
    file.close();
    const std::string_view bytes = m_buffers.fileBytes;
    if (!looksLikeText(bytes))
        return FileFailure{RowOutcome::NotText, {}};
    if (auto failure = encodePairs(m_pairs, pairBound, isValidUtf8(bytes), m_buffers))
        return failure;
    try {
        buildLineText(bytes, m_buffers.text, &m_ticker);
    } catch (const std::bad_alloc&) {
        return FileFailure{RowOutcome::TooLarge, {}};
    }
    if (m_buffers.text.size() > textLimit())
        return FileFailure{RowOutcome::TooLarge, {}};
    return std::nullopt;
}

RowReport Run::processRow(std::int16_t row)
{
    RowReport report;
    report.row = row;
    report.path = m_files.List1().text(row);
    m_files.List1().select(row);

    TargetFile file;
    if (auto failure = file.open(report.path)) {
        // Nothing could be read: the row is passed over and no file is made.
        report.outcome = failure->outcome;
        report.error = std::move(failure->error);
        return report;
    }

    // The pair bound is read anew for every file. The pairs are marked even
    // when the file is refused, as they are when it is read-only.
    const std::int16_t pairBound = static_cast<std::int16_t>(m_pairs.lstOrd().count() - 1);
    std::optional<FileFailure> refusal = prepare(file, pairBound);
    file.close();

    std::size_t replacements = 0;
    for (std::int16_t index = 0; index <= pairBound; ++index) {
        selectPair(index);
        if (!refusal && static_cast<std::size_t>(index) < m_buffers.pairs.size()) {
            const EncodedPair& pair = m_buffers.pairs[static_cast<std::size_t>(index)];
            std::optional<std::size_t> count;
            try {
                count = replaceAll(m_buffers.text, pair.word, pair.replacement, m_buffers.fileBytes,
                                   textLimit(), &m_ticker);
            } catch (const std::bad_alloc&) {
                count.reset();
            }
            if (count)
                replacements += *count;
            else
                refusal = FileFailure{RowOutcome::TooLarge, {}};
        }
        m_ticker.tick();
    }

    if (refusal) {
        report.outcome = refusal->outcome;
        report.error = std::move(refusal->error);
        return report;
    }

    m_buffers.text.append("\r\n", 2);
    if (const std::error_code error = writeFileAtomically(file.resolvedPath(), m_buffers.text, file.info())) {
        report.outcome = RowOutcome::WriteFailed;
        report.error = error.message();
        return report;
    }
    report.outcome = replacements > 0 ? RowOutcome::Rewritten : RowOutcome::RewrittenNoMatch;
    return report;
}

} // namespace

std::vector<RowReport> RunReplacement(FileList& files, PairList& pairs, RunObserver* observer,
                                      const RunSettings& settings)
{
    const std::size_t maxTextBytes = settings.maxTextBytes != 0 ? settings.maxTextBytes : defaultTextLimit();
    // The file bound is taken once, when the run starts.
    const std::int16_t fileBound = static_cast<std::int16_t>(files.List1().count() - 1);
    std::vector<RowReport> reports;
    reports.reserve(static_cast<std::size_t>(fileBound + 1));
    Run run(files, pairs, observer, maxTextBytes);
    for (std::int16_t row = 0; row <= fileBound; ++row) {
        reports.push_back(run.processRow(row));
        if (observer) {
            observer->rowFinished(reports.back());
            observer->stillWorking();
        }
    }
    return reports;
}

} // namespace brisano
