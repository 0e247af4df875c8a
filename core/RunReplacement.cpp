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

// Buffers kept for the whole run, so files and pairs reuse their memory.
struct RunBuffers
{
    std::string fileBytes; // the file as read; later lent to replaceAll
    std::string text;      // the text being worked on
    // The pairs in the file's encoding: words[i] -> replacements[i]. Owned
    // copies, so nothing a listener does to the lists can pull them away.
    std::vector<std::string> words;
    std::vector<std::string> replacements;
    std::size_t pairCount = 0;
};

// Takes the pairs as they are in the lists now, in the file's encoding.
// Encoding failure when one of them cannot be written in it.
std::optional<FileFailure> encodePairs(const PairList& pairList, std::int16_t pairBound, bool utf8,
                                       RunBuffers& buffers)
{
    const std::size_t count = pairBound < 0 ? 0 : static_cast<std::size_t>(pairBound) + 1;
    buffers.pairCount = 0;
    if (buffers.words.size() < count) {
        buffers.words.resize(count);
        buffers.replacements.resize(count);
    }
    const auto encode = [utf8](const std::string& source, std::string& target) {
        if (utf8) {
            target.assign(source);
            return isValidUtf8(source);
        }
        return utf8ToWindows1252(source, target);
    };
    for (std::size_t i = 0; i < count; ++i) {
        const auto index = static_cast<std::int16_t>(i);
        if (!encode(pairList.lstOrd().text(index), buffers.words[i])
            || !encode(pairList.lstReplace().text(index), buffers.replacements[i]))
            return FileFailure{RowOutcome::Encoding, {}};
    }
    buffers.pairCount = count;
    return std::nullopt;
}

class Run
{
public:
    Run(FileList& files, PairList& pairs, RunObserver* observer, std::size_t maxTextBytes,
        std::size_t progressStepBytes)
        : m_files(files), m_pairs(pairs), m_maxTextBytes(maxTextBytes),
          m_ticker(
              [observer] {
                  if (observer)
                      observer->stillWorking();
              },
              progressStepBytes)
    {
    }

    // A row whose text does not fit in memory after all is reported as too
    // large; nothing has been written for it at that point.
    RowReport processRowGuarded(std::int16_t row)
    {
        try {
            return processRow(row);
        } catch (const std::bad_alloc&) {
            m_buffers = RunBuffers{};
            return RowReport{.row = row, .path = m_files.List1().text(row), .outcome = RowOutcome::TooLarge,
                             .error = {}};
        }
    }

private:
    RowReport processRow(std::int16_t row);
    std::optional<FileFailure> prepare(TargetFile& file, std::int16_t pairBound);
    void selectPair(std::int16_t index);
    // Room for the text itself: the written file adds a final CR LF.
    std::size_t textLimit() const { return m_maxTextBytes > 2 ? m_maxTextBytes - 2 : 0; }

    FileList& m_files;
    PairList& m_pairs;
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
    if (!looksLikeText(bytes, &m_ticker))
        return FileFailure{RowOutcome::NotText, {}};
    if (auto failure = encodePairs(m_pairs, pairBound, isValidUtf8(bytes, &m_ticker), m_buffers))
        return failure;
    buildLineText(bytes, m_buffers.text, &m_ticker);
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
        const auto i = static_cast<std::size_t>(index);
        if (!refusal && i < m_buffers.pairCount) {
            const std::optional<std::size_t> count = replaceAll(m_buffers.text, m_buffers.words[i],
                                                                m_buffers.replacements[i], m_buffers.fileBytes,
                                                                textLimit(), &m_ticker);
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
    Run run(files, pairs, observer, maxTextBytes, settings.progressStepBytes);
    for (std::int16_t row = 0; row <= fileBound; ++row) {
        reports.push_back(run.processRowGuarded(row));
        if (observer) {
            observer->rowFinished(reports.back());
            observer->stillWorking();
        }
    }
    return reports;
}

} // namespace brisano
