#include "core/run/RunReplacement.h"

#include "core/lists/FileList.h"
#include "core/run/ContentSink.h"
#include "core/files/FileSystemCalls.h"
#include "core/encoding/LineEndStream.h"
#include "core/encoding/LineText.h"
#include "core/text/PairApplier.h"
#include "core/lists/PairList.h"
#include "core/run/ReadAhead.h"
#include "core/run/RowStates.h"
#include "core/text/ReplaceStream.h"
#include "core/text/TextCuts.h"
#include "core/run/RunObserver.h"
#include "core/run/RunPairs.h"
#include "core/run/RunSelections.h"
#include "core/run/TargetFile.h"
#include "core/encoding/TextEncoding.h"
#include "core/run/TextLimit.h"
#include "core/files/UndoRecorder.h"
#include "core/encoding/Utf8Validator.h"
#include "core/run/WholeFileRewrite.h"
#include "core/base/WorkTicker.h"
#include "core/files/ResolvedFolders.h"
#include "core/files/WriteBatch.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <utility>

namespace brisano {

namespace {

constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();
// Files are read ahead after one of this size or more, and only up to the
// larger size: memory stays within a few of them.
constexpr std::size_t kReadAheadFrom = std::size_t{256} << 10;
constexpr std::size_t kMostReadAhead = std::size_t{4} << 20;

bool outOfSpace(const std::error_code& error)
{
    return error == std::errc::no_space_on_device || error.value() == EDQUOT;
}

class Run
{
public:
    // pairs and paths stay as they are while the run works.
    Run(const std::vector<TextPair>& pairs, const std::vector<std::string>& paths, RunObserver* observer,
        const RunSettings& settings)
        : m_pairViews(pairs)
        , m_paths(paths)
        , m_observer(observer)
        , m_maxTextBytes(settings.maxTextBytes != 0 ? settings.maxTextBytes : kNoLimit)
        , m_inMemoryBytes(std::min(
              {settings.inMemoryBytes, defaultTextLimit(),
               pairs.size() < PairApplier::kScanFromPairs ? settings.inMemoryFewPairsBytes : settings.inMemoryBytes}))
        , m_pieceBytes(std::max<std::size_t>(settings.streamPieceBytes, 1))
        , m_dryRun(settings.dryRun)
        , m_content(settings.dryRun ? settings.dryRunContent : nullptr)
        , m_ticker(
              [observer] {
                  if (observer)
                      observer->stillWorking();
              },
              settings.progressStepBytes)
        , m_calls(settings.fileCalls ? *settings.fileCalls : systemFileCalls())
        , m_batch(m_calls, GroupLimits{.files = std::max<std::size_t>(settings.groupFiles, 1),
                                       .bytes = settings.groupBytes,
                                       .time = settings.groupTime,
                                       .bytesWhenIdle = settings.groupBytesWhenIdle})
    {
        m_batch.setUndo(settings.undo);
        m_undo = settings.undo;
    }

    // Works through one row; its report may still wait for the group's commit.
    void processRow(std::size_t row, std::vector<RowReport>& reports);
    // Commits every waiting group and hands every report so far to the
    // observer; again holds rows that ran out of disk space, to be tried once
    // more alone.
    void settle(std::vector<RowReport>& reports, std::vector<std::size_t> again = {});

private:
    // Reads, rewrites and queues the file of reports[index].
    void rewriteRow(std::vector<RowReport>& reports, std::size_t index);
    void readNextAhead(std::size_t row, const TargetFile& file);
    // Commits the group and marks the rows that failed; returns those that
    // ran out of disk space, to be tried once more alone, when retry allows.
    std::vector<std::size_t> commitGroup(std::vector<RowReport>& reports, bool retry);
    // The same for the group committing in the background, once it is done
    // (waiting for it when wait is set).
    std::vector<std::size_t> takeCommitted(std::vector<RowReport>& reports, bool wait);
    std::vector<std::size_t> markResults(std::vector<RowReport>& reports, const std::vector<std::size_t>& rows,
                                         const std::vector<WriteResult>& results, bool retry);
    // Lets the group commit while the next files are worked on.
    void commitInBackground(std::vector<RowReport>& reports);
    std::optional<FileFailure> openTarget(TargetFile& file, const std::string& path, std::size_t index,
                                          std::vector<RowReport>& reports);
    // The earlier report whose row rewrote the file now open as file, if any.
    std::optional<std::size_t> rewrittenBefore(const TargetFile& file, std::size_t index) const;
    void noteRewritten(const TargetFile& file, std::size_t index);
    std::optional<FileFailure> rewriteInMemory(TargetFile& file, std::size_t row, bool& tooBigForMemory,
                                               std::size_t& replacements);
    std::optional<FileFailure> rewriteStreaming(TargetFile& file,
                                                std::size_t& replacements);
    std::optional<FileFailure> streamOnce(TargetFile& file, Utf8Validator* utf8,
                                          bool& notText, std::size_t& replacements);
    std::optional<FileFailure> writePart(PairApplier& applier, const std::vector<TextPair>& pairs,
                                         std::string_view part, bool final, std::size_t& replacements);
    void queueWrite(const TargetFile& file, std::string& text);
    std::optional<FileFailure> finishWrite();
    std::size_t textLimit() const { return textRoom(m_maxTextBytes); }
    // Whether a streamed file that is not UTF-8 goes through once more in
    // Windows-1252, leaving nothing of the pass that took it for UTF-8.
    bool redoneInWindows1252()
    {
        return !m_pairs.take(false) && !m_pairs.encoded(false).sameAs(m_pairs.encoded(true));
    }

    const std::vector<TextPair>& m_pairViews; // in UTF-8
    const std::vector<std::string>& m_paths;
    RunObserver* m_observer = nullptr;
    std::size_t m_maxTextBytes = kNoLimit;
    std::size_t m_inMemoryBytes = 0;
    std::size_t m_pieceBytes = 0;
    bool m_dryRun = false;
    ContentSink* m_content = nullptr; // in a dry run, hears the new content
    std::vector<std::size_t> m_pairCounts; // of the row at hand, by pair
    WorkTicker m_ticker;
    const FileSystemCalls& m_calls;
    UndoRecorder* m_undo = nullptr;
    WriteBatch m_batch;
    ResolvedFolders m_folders{m_calls};
    // Where each row stands (worked on, queued in a group, committing,
    // final); hands the reports on in row order.
    RowStates m_rows{m_observer};
    // A file is rewritten once, however many rows name it: by the path
    // rewritten, with the file found there after the rewrite (the new file,
    // or in a dry run the file that would be rewritten), its report index.
    struct Rewrite
    {
        dev_t device = 0;
        ino_t inode = 0;
        std::size_t index = 0;
    };
    std::unordered_map<std::string, Rewrite> m_rewrites;
    std::vector<std::string> m_targets; // the resolved path of each report's file, once opened
    std::unordered_map<std::string, std::size_t> m_queued; // of the files waiting in a group, by resolved path

    // Kept for the whole run, so files reuse their memory.
    RunPairs m_pairs{m_pairViews};
    WholeFileRewrite m_whole;
    // The next file read while this one is worked on, until the system has
    // no thread for it.
    bool m_readAhead = true;
    std::unique_ptr<ReadAhead> m_ahead;
    LineEndStream m_lineEnds;
    std::vector<ReplaceStream> m_streams;
    TextCuts m_cuts;
    std::vector<std::size_t> m_partCounts; // of the part of a file at hand, by pair
    std::vector<std::size_t> m_stageBytes; // of the file so far, after each pair
    std::string m_piece;                   // a piece read for its checks alone, or one whose line ends change
    std::string m_stage;                   // a streamed file's text not yet written, and the piece read behind it
    std::string m_stageIn;                 // a part between the streamed pairs
    std::string m_stageOut;
};

// Opens the row's file. A file waiting in the batch, or whose path another
// row's new content waits to replace, is committed first, so this pass sees
// what the earlier pass wrote.
std::optional<FileFailure> Run::openTarget(TargetFile& file, const std::string& path, std::size_t index,
                                           std::vector<RowReport>& reports)
{
    if (auto failure = file.open(path, &m_folders))
        return failure;
    const auto queued = m_queued.find(file.resolvedPath());
    const bool waitingFor = queued != m_queued.end() && queued->second != index;
    if (m_batch.holds(file.info().st_dev, file.info().st_ino) || waitingFor) {
        file.close();
        settle(reports);
        return file.open(path, &m_folders);
    }
    return std::nullopt;
}

// The same path (however it was written, or reached through a link) naming
// the very file an earlier row left there. A second hard link to a file is
// another path: the rename that rewrote the first name left the second one
// on the old content, which its own row then rewrites, once.
std::optional<std::size_t> Run::rewrittenBefore(const TargetFile& file, std::size_t index) const
{
    const auto found = m_rewrites.find(file.resolvedPath());
    if (found == m_rewrites.end() || found->second.index == index || found->second.device != file.info().st_dev ||
        found->second.inode != file.info().st_ino)
        return std::nullopt;
    return found->second.index;
}

void Run::noteRewritten(const TargetFile& file, std::size_t index)
{
    m_rewrites[file.resolvedPath()] = {file.info().st_dev, file.info().st_ino, index};
}

// Hands the new content of file, the text and its final CR LF, to the batch;
// text comes back empty. Left open for finishWrite() or abandon().
void Run::queueWrite(const TargetFile& file, std::string& text)
{
    if (m_dryRun && !m_content)
        return;
    text.append("\r\n", 2);
    if (m_content) {
        m_content->started();
        m_content->write(text);
        return;
    }
    m_batch.open(file.resolvedPath(), file.info(), file.descriptor());
    m_batch.write(text);
}

// The whole file in memory: the usual case. tooBigForMemory asks the caller to
// stream the file instead.
std::optional<FileFailure> Run::rewriteInMemory(TargetFile& file, std::size_t row, bool& tooBigForMemory,
                                                std::size_t& replacements)
{
    if (auto failure = m_whole.rewrite(file, m_pairs, {m_maxTextBytes, m_inMemoryBytes}, tooBigForMemory,
                                       m_pairCounts, &m_ticker, m_ahead.get(), row))
        return failure;
    replacements = std::accumulate(m_pairCounts.begin(), m_pairCounts.end(), std::size_t{0});
    queueWrite(file, m_whole.text());
    return finishWrite();
}

// One pass through the file: line ends, every pair, out to a new file of the
// batch, left open for finish() or abandon(). Checks as it goes that the file
// is text (notText) and, when utf8 is given, whether it is UTF-8. The text is
// cut where no word can span the cut (see TextCuts), and each part goes
// through the pairs as a text in memory does, several pairs in one pass where
// they allow it. Where no such place comes within two pieces, the rest of
// the file goes through a stream per pair.
std::optional<FileFailure> Run::streamOnce(TargetFile& file, Utf8Validator* utf8, bool& notText,
                                           std::size_t& replacements)
{
    // The first pass takes the file for UTF-8; a second one is Windows-1252.
    const std::vector<TextPair>& list = m_pairs.encoded(utf8 != nullptr).pairs();
    PairApplier& applier = m_pairs.applier(utf8 != nullptr);
    m_cuts.setWords(list);
    bool streaming = false;
    m_stageBytes.assign(list.size(), 0);
    m_lineEnds.reset();
    if (utf8)
        utf8->reset();
    if (auto failure = file.rewind())
        return failure;
    if (!m_dryRun)
        m_batch.open(file.resolvedPath(), file.info(), file.descriptor());
    else if (m_content)
        m_content->started();

    const std::size_t limit = textLimit();
    std::size_t read = 0;
    std::size_t textBytes = 0;
    // The byte-order mark rule looks at the file's first two bytes, which
    // the first pieces may bring one at a time.
    char head[2] = {};
    std::size_t headBytes = 0;
    bool askedAboutRedo = false;
    replacements = 0;
    std::fill(m_pairCounts.begin(), m_pairCounts.end(), 0);
    // The text not yet written (what came after the last cut) is
    // m_stage[0, length). Each piece is read in behind it, where its lines
    // are ended in place: the buffer keeps its size from piece to piece and
    // file to file, so nothing is copied or filled with zeros first.
    std::size_t length = 0;
    for (;;) {
        const std::size_t at = length + m_lineEnds.heldBytes();
        if (m_stage.size() < at + m_pieceBytes)
            m_stage.resize(at + m_pieceBytes);
        std::size_t got = 0;
        if (auto failure = file.readSome(m_stage.data() + at, m_pieceBytes, got)) {
            m_batch.abandon();
            return failure;
        }
        const bool final = got == 0;
        const std::string_view bytes(m_stage.data() + at, got);
        read += got;
        if (read > m_maxTextBytes) {
            m_batch.abandon();
            return FileFailure{RowOutcome::TooLarge, {}};
        }
        bool headComplete = false;
        if (headBytes < sizeof head) {
            for (std::size_t i = 0; i < got && headBytes < sizeof head; ++i)
                head[headBytes++] = bytes[i];
            headComplete = headBytes == sizeof head || final;
        }
        if (holdsNulByte(bytes) || (headComplete && startsWithWideMark(std::string_view(head, headBytes)))) {
            notText = true;
            m_batch.abandon();
            return FileFailure{RowOutcome::NotText, {}};
        }
        if (utf8) {
            utf8->feed(bytes);
            // Not UTF-8 after all: the file goes through again in
            // Windows-1252 and this pass would be dropped.
            if (utf8->failed() && !askedAboutRedo) {
                askedAboutRedo = true;
                if (redoneInWindows1252()) {
                    m_batch.abandon();
                    return std::nullopt;
                }
            }
        }

        const std::size_t before = length;
        length = m_lineEnds.feedInPlace(m_stage, length, got, m_piece);
        textBytes += length - before;
        if (textBytes > limit) {
            m_batch.abandon();
            return FileFailure{RowOutcome::TooLarge, {}};
        }
        const std::string_view text(m_stage.data(), length);
        if (!streaming) {
            const std::size_t cut = final ? length : m_cuts.lastCut(text);
            if (cut == 0 && length >= 2 * m_pieceBytes) {
                streaming = true;
                m_streams.resize(list.size());
                for (std::size_t i = 0; i < list.size(); ++i)
                    m_streams[i].reset(applier.finder(i), applier.pair(i).replacement);
            } else if (cut > 0 || final) {
                if (auto failure = writePart(applier, list, text.substr(0, cut), final, replacements)) {
                    m_batch.abandon();
                    return failure;
                }
                // What follows the cut goes to the buffer's start: a line
                // or so, as a cut comes wherever no word can span it.
                std::memmove(m_stage.data(), m_stage.data() + cut, length - cut);
                length -= cut;
            }
        }
        if (streaming) {
            // The first pair reads the text where it lies; each writes for
            // the next, and the last one's output is written.
            if (m_streams.empty())
                m_stageIn.assign(text);
            std::string_view in = text;
            length = 0;
            for (std::size_t i = 0; i < m_streams.size(); ++i) {
                m_stageOut.clear();
                const std::optional<std::size_t> count =
                    m_streams[i].feed(in, final, m_stageOut, limit - m_stageBytes[i]);
                if (!count) {
                    m_batch.abandon();
                    return FileFailure{RowOutcome::TooLarge, {}};
                }
                replacements += *count;
                m_pairCounts[i] += *count;
                m_stageIn.swap(m_stageOut);
                in = m_stageIn;
                m_ticker.advance(in.size());
            }
            if (final)
                m_stageIn.append("\r\n", 2);
            if (!m_dryRun)
                m_batch.write(m_stageIn);
            else if (m_content)
                m_content->write(m_stageIn);
            m_stageIn.clear();
        }
        m_ticker.advance(got);
        if (final)
            break;
    }
    return std::nullopt;
}

// Puts part, the text up to a cut, through every pair, as a text in memory,
// and hands the result to the batch. The parts of a file add up, after each
// pair, to the whole text after that pair, so a part that outgrows the limit
// after a pair, or parts that do so together, mean the whole text does.
std::optional<FileFailure> Run::writePart(PairApplier& applier, const std::vector<TextPair>& pairs,
                                          std::string_view part, bool final, std::size_t& replacements)
{
    const std::size_t limit = textLimit();
    applier.startView(part, &m_ticker);
    bool applied = false;
    try {
        applied = applier.applyAll(limit, m_partCounts, &m_ticker);
    } catch (const std::bad_alloc&) {
        applied = false;
    }
    if (!applied)
        return FileFailure{RowOutcome::TooLarge, {}};
    std::size_t size = part.size();
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const std::size_t count = m_partCounts[i];
        size = size - count * pairs[i].word.size() + count * pairs[i].replacement.size();
        m_stageBytes[i] += size;
        if (m_stageBytes[i] > limit)
            return FileFailure{RowOutcome::TooLarge, {}};
        m_pairCounts[i] += count;
        replacements += count;
    }
    if (!m_dryRun || m_content) {
        std::string& text = applier.text();
        if (final)
            text.append("\r\n", 2);
        if (m_content)
            m_content->write(text);
        else
            m_batch.write(text);
    }
    return std::nullopt;
}

// A file too large to hold in memory goes through in pieces; memory stays the
// same whatever its size. The file is first taken to be UTF-8, and worked
// through once more in Windows-1252 only when it is not and that changes what
// a pair looks like; the first pass then stops where the file shows it.
std::optional<FileFailure> Run::rewriteStreaming(TargetFile& file, std::size_t& replacements)
{
    const bool pairsAreUtf8 = !m_pairs.take(true);
    Utf8Validator utf8;
    bool notText = false;
    if (pairsAreUtf8) {
        if (auto failure = streamOnce(file, &utf8, notText, replacements)) {
            // Too large or unreadable as UTF-8 is as much so in Windows-1252.
            return failure;
        }
        if (utf8.valid())
            return finishWrite();
    } else {
        // Whether the file is UTF-8 decides between failing and going on;
        // a file that is not text is refused as such first, as a whole one is.
        if (auto failure = file.rewind())
            return failure;
        m_piece.resize(m_pieceBytes);
        std::string head;
        for (;;) {
            std::size_t got = 0;
            if (auto failure = file.readSome(m_piece.data(), m_pieceBytes, got))
                return failure;
            const std::string_view bytes(m_piece.data(), got);
            if (head.size() < 2)
                head.append(bytes.substr(0, 2 - head.size()));
            if (holdsNulByte(bytes) || ((head.size() == 2 || got == 0) && startsWithWideMark(head)))
                return FileFailure{RowOutcome::NotText, {}};
            if (got == 0)
                break;
            utf8.feed(bytes);
        }
        if (utf8.valid())
            return FileFailure{RowOutcome::Encoding, {}};
    }
    // Not UTF-8: the pairs in Windows-1252.
    if (auto failure = m_pairs.take(false)) {
        m_batch.abandon();
        return failure;
    }
    if (pairsAreUtf8 && m_pairs.encoded(false).sameAs(m_pairs.encoded(true)))
        return finishWrite(); // the same bytes either way: the pass stands
    m_batch.abandon();
    replacements = 0;
    if (auto failure = streamOnce(file, nullptr, notText, replacements))
        return failure;
    return finishWrite();
}

// Queues the content written for the next commit, whose results tell
// whether the writing succeeded.
std::optional<FileFailure> Run::finishWrite()
{
    if (!m_dryRun)
        (void)m_batch.finish();
    return std::nullopt;
}

void Run::processRow(std::size_t row, std::vector<RowReport>& reports)
{
    if (m_observer)
        m_observer->fileStarted(row);
    reports.emplace_back();
    reports.back().row = row;
    reports.back().path = m_paths[row];
    rewriteRow(reports, row);
    // The pairs are marked even when the file is refused, as they are when it
    // is read-only.
    if (m_observer)
        m_observer->pairsApplied(row);
    if (m_batch.shouldCommit()) {
        // A full disk has room again once the old files are gone: the groups
        // commit before the next file is written.
        if (m_batch.ranOutOfSpace())
            settle(reports);
        else
            commitInBackground(reports);
        return;
    }
    const std::vector<std::size_t> again = takeCommitted(reports, false);
    if (!again.empty()) {
        settle(reports, again);
        return;
    }
    m_rows.handOut(reports);
}

// The files of a run tend to be alike: where this one is large enough for
// its reading to weigh, the next one is read while this one is worked on.
// Small files would cost the reading thread more in calls than it saves.
void Run::readNextAhead(std::size_t row, const TargetFile& file)
{
    const std::size_t next = row + 1;
    if (!m_readAhead || next >= m_paths.size() ||
        static_cast<std::uintmax_t>(file.info().st_size) < kReadAheadFrom)
        return;
    if (!m_ahead) {
        try {
            m_ahead = std::make_unique<ReadAhead>(m_calls, std::min({m_inMemoryBytes, m_maxTextBytes, kMostReadAhead}));
        } catch (const std::system_error&) {
            m_readAhead = false; // no thread to be had: the run reads each file itself
            return;
        }
    }
    m_ahead->read(next, m_paths[next], {m_pairs.readyApplier(true), m_pairs.readyApplier(false)});
}

void Run::rewriteRow(std::vector<RowReport>& reports, std::size_t index)
{
    m_rows.work(index);
    const std::string path = reports[index].path;
    TargetFile file(m_calls);
    if (std::optional<FileFailure> openFailure = openTarget(file, path, index, reports)) {
        // Nothing could be read: the row is passed over and no file is made.
        reports[index].outcome = openFailure->outcome;
        reports[index].error = std::move(openFailure->error);
        m_rows.finish(index);
        return;
    }
    if (const std::optional<std::size_t> earlier = rewrittenBefore(file, index)) {
        // Rewritten once already: the pairs are not applied to their own output.
        reports[index].outcome = RowOutcome::SameFileAsRow;
        reports[index].sameAsRow = reports[*earlier].row;
        reports[index].error.clear();
        reports[index].pairCounts.clear();
        m_rows.finish(index);
        return;
    }
    if (m_targets.size() <= index)
        m_targets.resize(index + 1);
    m_targets[index] = file.resolvedPath();

    readNextAhead(reports[index].row, file);
    const std::size_t waitingBefore = m_batch.pending();
    std::size_t replacements = 0;
    m_pairCounts.assign(m_pairViews.size(), 0);
    std::optional<FileFailure> failure = file.checkWritable();
    // A real run learns what the folder allows when it writes there; a dry
    // run must foresee it.
    if (!failure && m_dryRun)
        failure = file.checkFolderWritable();
    if (!failure) {
        try {
            bool tooBigForMemory = static_cast<std::uintmax_t>(file.info().st_size) > m_inMemoryBytes;
            if (!tooBigForMemory)
                failure = rewriteInMemory(file, reports[index].row, tooBigForMemory, replacements);
            if (tooBigForMemory) {
                replacements = 0;
                failure = rewriteStreaming(file, replacements);
            }
        } catch (const std::bad_alloc&) {
            // Memory ran out after all: nothing is written for this row.
            m_batch.abandon();
            failure = FileFailure{RowOutcome::TooLarge, {}};
        }
    }
    file.close();

    RowReport& current = reports[index];
    if (failure) {
        current.outcome = failure->outcome;
        current.error = std::move(failure->error);
        if (failure->outcome == RowOutcome::Encoding)
            current.failedPair = m_pairs.failedPair();
    } else {
        current.outcome = replacements > 0 ? RowOutcome::Rewritten : RowOutcome::RewrittenNoMatch;
        current.error.clear();
        current.pairCounts.clear();
        for (std::size_t pair = 0; pair < m_pairCounts.size(); ++pair) {
            if (m_pairCounts[pair] != 0)
                current.pairCounts.push_back({pair, m_pairCounts[pair]});
        }
    }
    if (m_batch.pending() > waitingBefore) {
        m_rows.queue(index);
        m_queued[file.resolvedPath()] = index;
        return;
    }
    if (m_dryRun && rewritten(current.outcome))
        noteRewritten(file, index);
    m_rows.finish(index);
}

std::vector<std::size_t> Run::commitGroup(std::vector<RowReport>& reports, bool retry)
{
    const std::vector<WriteResult> results = m_batch.commit();
    return markResults(reports, m_rows.takeQueued(), results, retry);
}

std::vector<std::size_t> Run::takeCommitted(std::vector<RowReport>& reports, bool wait)
{
    const std::optional<std::vector<WriteResult>> results = m_batch.takeCommitted(wait);
    if (!results)
        return {};
    return markResults(reports, m_rows.takeCommitting(), *results, true);
}

std::vector<std::size_t> Run::markResults(std::vector<RowReport>& reports, const std::vector<std::size_t>& rows,
                                          const std::vector<WriteResult>& results, bool retry)
{
    std::vector<std::size_t> again;
    for (std::size_t i = 0; i < results.size() && i < rows.size(); ++i) {
        RowReport& report = reports[rows[i]];
        if (rows[i] < m_targets.size()) {
            m_queued.erase(m_targets[rows[i]]);
            if (results[i].ok())
                m_rewrites[m_targets[rows[i]]] = {results[i].device, results[i].inode, rows[i]};
        }
        if (results[i].changedMeanwhile) {
            report.outcome = RowOutcome::ChangedDuringRun;
            report.error.clear();
        } else if (results[i].ok() && results[i].unconfirmed) {
            // Renamed: the pair counts stand, and the file is not tried again.
            report.outcome = RowOutcome::RewrittenUnconfirmed;
            report.error = results[i].unconfirmed.message();
        } else if (results[i].error && retry && outOfSpace(results[i].error)) {
            // Not final yet: tried once more, alone.
            m_rows.work(rows[i]);
            again.push_back(rows[i]);
        } else if (results[i].error) {
            report.outcome = RowOutcome::WriteFailed;
            report.error = results[i].error.message();
        }
    }
    return again;
}

void Run::commitInBackground(std::vector<RowReport>& reports)
{
    const std::vector<std::size_t> again = takeCommitted(reports, true);
    if (!again.empty()) {
        settle(reports, again);
        return;
    }
    m_batch.commitInBackground();
    m_rows.startCommitting();
    m_rows.handOut(reports);
}

void Run::settle(std::vector<RowReport>& reports, std::vector<std::size_t> again)
{
    // A full disk may have room for a file alone once the groups' old files
    // are gone: each file that ran out of space is tried once more, alone.
    for (const std::size_t index : takeCommitted(reports, true))
        again.push_back(index);
    for (const std::size_t index : commitGroup(reports, true))
        again.push_back(index);
    std::sort(again.begin(), again.end());
    // The kept versions of the files replaced so far hold their old room:
    // the undo gives way rather than cost the run a file.
    if (!again.empty() && m_undo)
        (void)m_undo->releaseKeptForRoom();
    for (const std::size_t index : again) {
        rewriteRow(reports, index);
        commitGroup(reports, false);
    }
    m_rows.handOut(reports);
}

// The run itself, on pairs viewed from strings the caller keeps.
std::vector<RowReport> runPairs(const std::vector<TextPair>& pairs, const std::vector<std::string>& paths,
                                RunObserver* observer, const RunSettings& settings)
{
    const std::size_t rows = paths.size();
    std::vector<RowReport> reports;
    reports.reserve(rows);
    if (settings.undo)
        settings.undo->beginRun();
    Run run(pairs, paths, observer, settings);
    for (std::size_t row = 0; row < rows; ++row) {
        run.processRow(row, reports);
        if (observer) {
            observer->stillWorking();
            if (observer->stopRequested())
                break;
        }
    }
    run.settle(reports);
    if (settings.undo)
        settings.undo->endRun();
    return reports;
}

} // namespace

std::vector<RowReport> runReplacement(const RunRequest& request, RunObserver* observer, const RunSettings& settings)
{
    std::vector<TextPair> pairs;
    pairs.reserve(request.pairs.size());
    for (const ReplacementPair& pair : request.pairs)
        pairs.push_back({pair.word, pair.replacement});
    return runPairs(pairs, request.paths, observer, settings);
}

namespace {

// The lists' pairs as they are now, every text back to back in one buffer:
// thousands of strings of their own cost more to make than a small file's
// work.
class PairsCopy
{
public:
    explicit PairsCopy(const PairList& list)
    {
        const std::int16_t count = list.pairCount();
        std::size_t bytes = 0;
        for (std::int16_t index = 0; index < count; ++index)
            bytes += list.words().text(index).size() + list.replacements().text(index).size();
        m_texts.reserve(bytes); // so the views stay where they point
        m_pairs.reserve(static_cast<std::size_t>(count));
        for (std::int16_t index = 0; index < count; ++index) {
            const std::string& word = list.words().text(index);
            const std::string& replacement = list.replacements().text(index);
            const char* const at = m_texts.data() + m_texts.size();
            m_texts += word;
            m_texts += replacement;
            m_pairs.push_back({{at, word.size()}, {at + word.size(), replacement.size()}});
        }
    }
    PairsCopy(const PairsCopy&) = delete;
    PairsCopy& operator=(const PairsCopy&) = delete;

    const std::vector<TextPair>& pairs() const { return m_pairs; }

private:
    std::string m_texts;
    std::vector<TextPair> m_pairs; // views of m_texts
};

// Selects rows in the lists as the run goes, and passes everything on.
class SelectingObserver final : public RunObserver
{
public:
    SelectingObserver(FileList& files, PairList& pairs, std::int16_t pairCount, RunObserver* next)
        : m_selections(files, pairs), m_pairCount(pairCount), m_next(next)
    {
    }

    void fileStarted(std::size_t row) override
    {
        m_selections.fileStarted(row);
        if (m_next)
            m_next->fileStarted(row);
    }
    void pairsApplied(std::size_t row) override
    {
        m_selections.pairsApplied(m_pairCount);
        if (m_next)
            m_next->pairsApplied(row);
    }
    void rowFinished(const RowReport& report) override
    {
        if (m_next)
            m_next->rowFinished(report);
    }
    void stillWorking() override
    {
        if (m_next)
            m_next->stillWorking();
    }
    bool stopRequested() override { return m_next && m_next->stopRequested(); }

private:
    RunSelections m_selections;
    std::int16_t m_pairCount = 0;
    RunObserver* m_next = nullptr;
};

} // namespace

std::vector<RowReport> runReplacement(FileList& files, PairList& pairs, RunObserver* observer,
                                      const RunSettings& settings)
{
    // The run's own copy of the pairs: rows changed meanwhile (by the
    // observer) change nothing it does.
    const PairsCopy copy(pairs);
    const std::vector<std::string> paths = pathsFromList(files);
    SelectingObserver selecting(files, pairs, static_cast<std::int16_t>(copy.pairs().size()), observer);
    return runPairs(copy.pairs(), paths, &selecting, settings);
}

} // namespace brisano
