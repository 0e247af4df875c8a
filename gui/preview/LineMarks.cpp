#include "gui/preview/LineMarks.h"

#include "core/text/LineDiff.h"

#include <QHashFunctions>

#include <algorithm>

namespace {

// Past this many words removed and added, the search gives up and marks
// everything between the common start and end.
constexpr std::size_t kMostDifferences = 256;

// A line in words: runs of letters and digits, and each other character on
// its own; by their ends in the line.
struct Words
{
    std::vector<qsizetype> ends;
    std::vector<brisano::LineKey> keys;
};

Words wordsOf(const QString& text)
{
    Words words;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start + 1;
        if (text[start].isLetterOrNumber()) {
            while (end < text.size() && text[end].isLetterOrNumber())
                ++end;
        }
        const QStringView word = QStringView(text).sliced(start, end - start);
        words.ends.push_back(end);
        const auto length = static_cast<std::uint64_t>(end - start);
        words.keys.push_back({qHash(word, 0x5bd1e995u), qHash(word, 0x27d4eb2fu) ^ length});
        start = end;
    }
    return words;
}

// The longest pair whose word in before and replacement in after start as
// far from the changed words' starts (fromA, fromB) and cover the trimmed
// difference on each side; {start in before, start in after, pair} or none.
struct PairPlace
{
    qsizetype inBefore = -1;
    qsizetype inAfter = -1;
    const MarkPair* pair = nullptr;
};

PairPlace pairAround(const QString& before, const QString& after, qsizetype fromA, qsizetype fromB,
                     MarkedSpan trimmedA, MarkedSpan trimmedB, const std::vector<MarkPair>& pairs)
{
    PairPlace best;
    const auto covers = [](qsizetype start, qsizetype length, MarkedSpan span) {
        return start <= span.start && span.start + span.length <= start + length;
    };
    for (const MarkPair& pair : pairs) {
        const QString& word = pair.first;
        const QString& replacement = pair.second;
        if (word.isEmpty() || (best.pair && best.pair->first.size() >= word.size()))
            continue;
        // The word may begin before the changed words (a shared start) but
        // not after the difference begins.
        for (qsizetype at = before.lastIndexOf(word, trimmedA.start); at >= 0 && at + word.size() >= trimmedA.start;
             at = at > 0 ? before.lastIndexOf(word, at - 1) : -1) {
            const qsizetype inAfter = fromB + (at - fromA);
            if (!covers(at, word.size(), trimmedA) || inAfter < 0 ||
                !QStringView(after).sliced(std::min(inAfter, after.size())).startsWith(replacement) ||
                !covers(inAfter, replacement.size(), trimmedB))
                continue;
            best = {at, inAfter, &pair};
            break;
        }
    }
    return best;
}

} // namespace

LineMarks marksBetween(const QString& before, const QString& after, const std::vector<MarkPair>& pairs)
{
    const Words a = wordsOf(before);
    const Words b = wordsOf(after);
    bool gaveUp = false;
    const std::vector<brisano::LineEditRun> runs = brisano::diffLines(a.keys, b.keys, kMostDifferences, gaveUp);

    LineMarks marks;
    std::size_t wordA = 0;
    std::size_t wordB = 0;
    const auto charA = [&](std::size_t word) { return word == 0 ? qsizetype{0} : a.ends[word - 1]; };
    const auto charB = [&](std::size_t word) { return word == 0 ? qsizetype{0} : b.ends[word - 1]; };
    // Words that changed between two alike stretches, trimmed of the
    // characters they share at both ends: "hundar" for "vargar" marks
    // "hund" and "varg".
    const auto change = [&](std::size_t fromA, std::size_t fromB) {
        qsizetype startA = charA(fromA);
        qsizetype endA = charA(wordA);
        qsizetype startB = charB(fromB);
        qsizetype endB = charB(wordB);
        for (; startA < endA && startB < endB && before[startA] == after[startB]; ++startA)
            ++startB;
        for (; startA < endA && startB < endB && before[endA - 1] == after[endB - 1]; --endA)
            --endB;
        const PairPlace place = pairAround(before, after, charA(fromA), charB(fromB), {startA, endA - startA},
                                           {startB, endB - startB}, pairs);
        if (place.pair) {
            if (!place.pair->first.isEmpty())
                marks.before.push_back({place.inBefore, place.pair->first.size()});
            if (!place.pair->second.isEmpty())
                marks.after.push_back({place.inAfter, place.pair->second.size()});
            return;
        }
        if (endA > startA)
            marks.before.push_back({startA, endA - startA});
        if (endB > startB)
            marks.after.push_back({startB, endB - startB});
    };
    std::size_t fromA = 0;
    std::size_t fromB = 0;
    for (const brisano::LineEditRun& run : runs) {
        if (run.edit == brisano::LineEdit::Same) {
            change(fromA, fromB);
            wordA += run.count;
            wordB += run.count;
            fromA = wordA;
            fromB = wordB;
        } else if (run.edit == brisano::LineEdit::Removed) {
            wordA += run.count;
        } else {
            wordB += run.count;
        }
    }
    change(fromA, fromB);
    return marks;
}
