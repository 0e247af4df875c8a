#include "core/text/PairApplier.h"

#include "core/text/Replacing.h"
#include "core/base/WorkTicker.h"

#include <algorithm>

namespace brisano {

namespace {

// Hashes of the parts of words and replacements, told apart by kind and
// length. A collision only costs a needless look around some insertions.
constexpr std::size_t kRescanStep = 4096;

enum class Part : std::uint64_t { Suffix = 1, Prefix = 2, Inner = 3, Byte = 4 };
constexpr std::uint64_t kBase = 0x100000001B3ull;

std::uint64_t partKey(Part kind, std::size_t length, std::uint64_t hash)
{
    std::uint64_t key = hash ^ (static_cast<std::uint64_t>(kind) << 56) ^ (length * 0x9E3779B97F4A7C15ull);
    key ^= key >> 29;
    return key * 0xBF58476D1CE4E5B9ull;
}

// Texts come and go through the same few buffers; a little room beyond the
// text at hand lets the next, slightly longer one (or the final line end the
// file gets) fit without moving to fresh memory, which is slow to touch.
void reserveFor(std::string& buffer, std::size_t bytes)
{
    if (buffer.capacity() < bytes) {
        buffer.clear(); // a scratch buffer: nothing in it to move along
        buffer.reserve(bytes + bytes / 8 + 64);
    }
}

std::uint64_t byteValue(char c)
{
    return static_cast<unsigned char>(c) + 1u;
}

// Keys, as kind, of the prefixes (front) or suffixes of text, up to most bytes
// long. Both read the bytes in order, so equal strings get equal hashes.
template <class Out>
void endKeys(std::string_view text, bool front, std::size_t most, Part kind, Out out)
{
    std::uint64_t hash = 0;
    std::uint64_t power = 1;
    for (std::size_t length = 1; length <= most && length <= text.size(); ++length) {
        if (front) {
            hash = hash * kBase + byteValue(text[length - 1]);
        } else {
            hash += byteValue(text[text.size() - length]) * power;
            power *= kBase;
        }
        out(partKey(kind, length, hash));
    }
}

std::uint64_t runKey(std::string_view text, std::size_t at)
{
    std::uint64_t hash = 0;
    for (std::size_t i = 0; i < 4; ++i)
        hash = hash * kBase + byteValue(text[at + i]);
    return partKey(Part::Inner, 4, hash);
}

} // namespace

void PairApplier::setPairs(const std::vector<TextPair>& pairs)
{
    // Pairs viewed so far may go away: everything is taken afresh.
    const bool viewing = m_pairs != &m_ownPairs;
    const auto same = [&](auto field) {
        return !viewing && std::equal(pairs.begin(), pairs.end(), m_ownPairs.begin(), m_ownPairs.end(),
                                      [field](const TextPair& a, const TextPair& b) { return a.*field == b.*field; });
    };
    const bool sameWords = same(&TextPair::word);
    const bool sameReplacements = same(&TextPair::replacement);
    if (sameWords && sameReplacements)
        return;
    const std::size_t count = pairs.size();
    m_ownPairs.resize(count); // the same size when only one side changes
    // Only the side that changed is copied again: the finders keep the
    // words they were made for.
    const auto copy = [&](std::vector<std::string>& copies, auto field) {
        copies.clear();
        copies.reserve(count);
        for (const TextPair& pair : pairs)
            copies.emplace_back(pair.*field);
        for (std::size_t i = 0; i < count; ++i)
            m_ownPairs[i].*field = copies[i];
    };
    if (!sameWords)
        copy(m_wordCopies, &TextPair::word);
    if (!sameReplacements)
        copy(m_replacementCopies, &TextPair::replacement);
    usePairs(m_ownPairs, sameWords);
}

void PairApplier::viewPairs(const std::vector<TextPair>& pairs)
{
    if (&pairs == m_pairs)
        return; // unchanged, as the caller promises
    m_wordCopies.clear();
    m_replacementCopies.clear();
    m_ownPairs.clear();
    usePairs(pairs, false);
}

void PairApplier::usePairs(const std::vector<TextPair>& pairs, bool sameWords)
{
    if (!sameWords || &pairs != m_pairs) {
        m_pairs = &pairs;
        const std::size_t count = pairs.size();
        m_scanning = count >= kScanFromPairs;
        // With many pairs most words are absent from most texts: a word's
        // finder is set up the first time it is searched for.
        m_finders.clear();
        m_finderOf.assign(count, kNoFinder);
        if (m_scanning) {
            m_scanner.setWords(pairs);
            m_longest = 0;
            m_partsBound.clear();
            m_partsBound.reserve(count + 1); // grown once: fresh memory is slow to touch
            m_partsBound.push_back(0);
            for (std::size_t j = 0; j < count; ++j) {
                std::size_t parts = 0;
                if (m_scanner.indexed(j)) {
                    m_longest = std::max(m_longest, pairs[j].word.size());
                    parts = 4 * pairs[j].word.size();
                }
                m_partsBound.push_back(m_partsBound.back() + parts);
            }
        }
        m_parts.clear();
        m_partIds.clear();
        m_idOfPart.clear();
        m_partsOf.assign(count, {0, 0});
        m_partsBuiltFrom = count;
        m_seen.assign(count, 0); // collect() leaves it so
    }
    m_insideOf = kNoPair;
    m_fused.setPairs(m_scanning ? std::vector<TextPair>() : pairs);
    m_denseGroups.assign(m_fused.groupEnds().size(), 1);
}

const WordFinder& PairApplier::finder(std::size_t index)
{
    if (m_finderOf[index] == kNoFinder) {
        m_finderOf[index] = static_cast<std::uint32_t>(m_finders.size());
        m_finders.emplace_back(pair(index).word);
    }
    return m_finders[m_finderOf[index]];
}

void PairApplier::useBuffersFor(std::size_t bytes)
{
    const bool shortText = bytes < kShortText;
    if (shortText != m_shortBuffers) {
        m_text.swap(m_otherText);
        m_scratch.swap(m_otherScratch);
        m_shortBuffers = shortText;
    }
}

void PairApplier::start(std::string& text, WorkTicker* ticker)
{
    useBuffersFor(text.size());
    m_text.swap(text);
    m_viewed = false;
    findPresentWords(ticker);
}

void PairApplier::start(std::string& text, Presence& presence, WorkTicker* ticker)
{
    useBuffersFor(text.size());
    m_text.swap(text);
    m_viewed = false;
    takePresence(presence, ticker);
}

void PairApplier::startView(std::string_view text, WorkTicker* ticker)
{
    useBuffersFor(text.size());
    m_view = text;
    m_viewed = true;
    findPresentWords(ticker);
}

std::string& PairApplier::text()
{
    if (m_viewed) {
        m_text.assign(m_view);
        m_viewed = false;
    }
    return m_text;
}

void PairApplier::takeScratch()
{
    m_text.swap(m_scratch);
    m_viewed = false;
}

bool PairApplier::findPresence(std::string_view text, Presence& presence) const
{
    presence.mayOccur.assign(pairCount(), 1);
    presence.absent = 0;
    if (!m_scanning)
        return false;
    for (std::size_t i = 0; i < pairCount(); ++i) {
        if (m_scanner.indexed(i)) {
            presence.mayOccur[i] = 0;
            ++presence.absent;
        }
    }
    m_scanner.scan(text, 0, text.size(), presence.mayOccur, presence.absent);
    return true;
}

void PairApplier::takePresence(Presence& presence, WorkTicker* ticker)
{
    m_mayOccur.swap(presence.mayOccur);
    m_absent = presence.absent;
    m_counted = false;
    m_rescanSpent = 0;
    if (ticker && m_scanning)
        ticker->advance(current().size());
}

void PairApplier::findPresentWords(WorkTicker* ticker)
{
    Presence found{std::move(m_mayOccur)}; // found in the same buffer
    findPresence(current(), found);
    takePresence(found, ticker);
}

std::optional<std::size_t> PairApplier::apply(std::size_t index, std::size_t maxBytes, WorkTicker* ticker)
{
    if (!m_mayOccur[index])
        return 0;
    const TextPair& pair = this->pair(index);
    // A word that is nowhere costs a search, not a copy of the text.
    const std::size_t firstAt = finder(index).find(current(), 0);
    if (firstAt == std::string_view::npos) {
        if (ticker)
            ticker->advance(current().size());
        return 0;
    }
    // Where the replacements go is noted while words are still absent, in
    // case one of them can be formed there.
    const bool track = m_scanning && m_absent > 0;
    m_sites.clear();
    // The scratch buffer held an earlier version of the text: written over
    // from its start, it is not cleared and filled again.
    reserveFor(m_scratch, current().size());
    const std::optional<ReplaceStep> step =
        replaceInto(current(), true, finder(index), pair.replacement, {m_scratch, 0}, track ? &m_sites : nullptr,
                    maxBytes, ticker, firstAt);
    if (!step)
        return std::nullopt;
    if (step->count == 0)
        return 0;
    takeScratch();
    if (!track)
        return step->count;
    // Telling whether a word still absent can form costs counting the parts
    // of every such word once per text; until rescanning has cost as much,
    // it is cheaper to rescan around every insertion without asking. So the
    // two together never cost more than twice the cheaper one.
    const std::size_t reach = m_longest - 1;
    if (!m_counted) {
        const std::size_t rescanCost = m_sites.size() * (pair.replacement.size() + 2 * reach + 1);
        const std::size_t countCost = m_partCost * (m_partsBound.back() - m_partsBound[index + 1]);
        if (m_rescanSpent + rescanCost <= countCost) {
            m_rescanSpent += rescanCost;
            rescanAround(index, reach);
            return step->count;
        }
    }
    if (mayFormAbsentWord(index))
        rescanAround(index, reach);
    return step->count;
}

bool PairApplier::applyOneByOne(std::size_t first, std::size_t end, std::size_t maxBytes,
                                std::vector<std::size_t>& counts, WorkTicker* ticker)
{
    for (std::size_t index = first; index < end; ++index) {
        const std::optional<std::size_t> count = apply(index, maxBytes, ticker);
        if (!count)
            return false;
        counts[index] = *count;
    }
    return true;
}

bool PairApplier::applyAll(std::size_t maxBytes, std::vector<std::size_t>& counts, WorkTicker* ticker)
{
    counts.assign(pairCount(), 0);
    if (!FusedPairs::fast())
        return applyOneByOne(0, pairCount(), maxBytes, counts, ticker);
    if (m_scanning)
        return applyScanned(maxBytes, counts, ticker);
    std::size_t first = 0;
    for (std::size_t group = 0; group < m_fused.groupEnds().size(); ++group) {
        const std::size_t end = m_fused.groupEnds()[group];
        FusedPairs::Outcome outcome = FusedPairs::Outcome::NotTogether;
        if (end - first > 1 && m_denseGroups[group])
            outcome = m_fused.apply(first, end, current(), maxBytes, m_scratch, counts, ticker);
        if (outcome == FusedPairs::Outcome::TooLarge)
            return false;
        if (outcome == FusedPairs::Outcome::Applied)
            takeScratch();
        if (outcome == FusedPairs::Outcome::NotTogether && !applyOneByOne(first, end, maxBytes, counts, ticker))
            return false;
        // Texts of a run are alike: the next one goes in one pass when this
        // one had replacements close together, which is where one pass wins.
        // With few, a pass per pair copies little and filters for one word.
        std::size_t made = 0;
        for (std::size_t index = first; index < end; ++index)
            made += counts[index];
        m_denseGroups[group] = made * kDenseBytes >= current().size();
        first = end;
    }
    return true;
}

// A pair whose word occurs goes through the text together with the next
// such pairs, the absent pairs between them passed over, where none of
// them can form a word still absent: those stay absent, whatever order the
// pairs' replacements are made in. Telling that needs the absent words'
// parts counted, which pays only in a long text.
bool PairApplier::applyScanned(std::size_t maxBytes, std::vector<std::size_t>& counts, WorkTicker* ticker)
{
    const std::size_t count = pairCount();
    if (current().size() < kPresentFrom)
        return applyOneByOne(0, count, maxBytes, counts, ticker);
    const auto joins = [&](std::size_t index) {
        if (m_absent == 0)
            return true;
        const std::size_t countCost = m_partCost * (m_partsBound.back() - m_partsBound[index + 1]);
        return (m_counted || countCost <= current().size()) && !mayFormAbsentWord(index);
    };
    std::size_t index = 0;
    while (index < count) {
        // The pairs from index on whose words occur, while each can join.
        m_present.clear();
        std::size_t next = index;
        bool blocked = false;
        for (; next < count && m_present.size() < FusedPairs::kMostPairs; ++next) {
            if (!m_mayOccur[next])
                continue;
            if (!joins(next)) {
                blocked = true;
                break;
            }
            m_present.push_back(next);
        }
        if (m_present.size() >= 2) {
            m_presentPairs.clear();
            for (const std::size_t p : m_present)
                m_presentPairs.push_back(pair(p));
            m_presentFused.setPairs(m_presentPairs);
            m_presentCounts.assign(m_present.size(), 0);
            std::size_t first = 0;
            for (const std::size_t end : m_presentFused.groupEnds()) {
                if (!applyPresent(first, end, maxBytes, counts, ticker))
                    return false;
                first = end;
            }
        } else if (!applyOneByOne(index, next, maxBytes, counts, ticker)) {
            return false; // the one pair found, alone
        }
        // The pair that could not join goes alone, after those before it.
        if (blocked && !applyOneByOne(next, next + 1, maxBytes, counts, ticker))
            return false;
        index = blocked ? next + 1 : next;
    }
    return true;
}

bool PairApplier::applyPresent(std::size_t first, std::size_t end, std::size_t maxBytes,
                               std::vector<std::size_t>& counts, WorkTicker* ticker)
{
    FusedPairs::Outcome outcome = FusedPairs::Outcome::NotTogether;
    if (end - first > 1)
        outcome = m_presentFused.apply(first, end, current(), maxBytes, m_scratch, m_presentCounts, ticker);
    if (outcome == FusedPairs::Outcome::TooLarge)
        return false;
    if (outcome == FusedPairs::Outcome::NotTogether) {
        for (std::size_t i = first; i < end; ++i) {
            const std::optional<std::size_t> made = apply(m_present[i], maxBytes, ticker);
            if (!made)
                return false;
            counts[m_present[i]] = *made;
        }
        return true;
    }
    if (outcome == FusedPairs::Outcome::Applied) {
        takeScratch();
        for (std::size_t i = first; i < end; ++i)
            counts[m_present[i]] = m_presentCounts[i];
    }
    return true;
}

// Only texts where rescanning every insertion would cost more need a word's
// parts, and only of the words after the pair at hand: they are built on
// first need, from the last word down.
void PairApplier::buildPartsFrom(std::size_t first)
{
    for (; m_partsBuiltFrom > first; --m_partsBuiltFrom) {
        const std::size_t j = m_partsBuiltFrom - 1;
        const std::size_t begin = m_parts.size();
        if (m_scanner.indexed(j)) {
            const std::string_view word = pair(j).word;
            const auto add = [&](std::uint64_t key) { m_parts.push_back(key); };
            endKeys(word, true, word.size() - 1, Part::Prefix, add);
            endKeys(word, false, word.size() - 1, Part::Suffix, add);
            for (std::size_t at = 1; at + 5 <= word.size(); ++at)
                add(runKey(word, at));
            for (const char c : word)
                add(partKey(Part::Byte, 1, byteValue(c)));
            // Each part counts once per word.
            std::sort(m_parts.begin() + static_cast<std::ptrdiff_t>(begin), m_parts.end());
            m_parts.erase(std::unique(m_parts.begin() + static_cast<std::ptrdiff_t>(begin), m_parts.end()),
                          m_parts.end());
            for (std::size_t p = begin; p < m_parts.size(); ++p) {
                const auto id = static_cast<std::uint32_t>(m_idOfPart.size());
                m_partIds.push_back(m_idOfPart.try_emplace(m_parts[p], id).first->second);
            }
        }
        m_partsOf[j] = {static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(m_parts.size())};
    }
}

void PairApplier::countAbsentLaterWords(std::size_t index)
{
    buildPartsFrom(index + 1);
    m_absentLater = 0;
    m_absentWithPart.assign(m_idOfPart.size(), 0);
    for (std::size_t j = index + 1; j < pairCount(); ++j) {
        if (!m_scanner.indexed(j) || m_mayOccur[j])
            continue;
        ++m_absentLater;
        for (std::uint32_t p = m_partsOf[j].first; p < m_partsOf[j].second; ++p)
            ++m_absentWithPart[m_partIds[p]];
    }
    m_countedFrom = index + 1;
    m_counted = true;
}

void PairApplier::forget(std::uint32_t word)
{
    --m_absentLater;
    for (std::uint32_t p = m_partsOf[word].first; p < m_partsOf[word].second; ++p)
        --m_absentWithPart[m_partIds[p]];
}

bool PairApplier::mayFormAbsentWord(std::size_t index)
{
    if (!m_counted)
        countAbsentLaterWords(index);
    // Words of this pair and the ones before it no longer count.
    for (; m_countedFrom <= index; ++m_countedFrom) {
        if (m_scanner.indexed(m_countedFrom) && !m_mayOccur[m_countedFrom])
            forget(static_cast<std::uint32_t>(m_countedFrom));
    }
    if (m_absentLater == 0)
        return false;
    const std::string_view replacement = pair(index).replacement;
    // Removing text joins what lay on either side: any word may form there.
    if (replacement.empty())
        return true;
    if (m_insideOf != index) {
        m_inside.clear();
        m_scanner.collect(replacement, m_seen, m_inside);
        m_insideOf = index;
    }
    for (const std::uint32_t word : m_inside) {
        if (word > index && !m_mayOccur[word])
            return true;
    }
    const auto absentWith = [&](std::uint64_t key) {
        const auto part = m_idOfPart.find(key);
        return part != m_idOfPart.end() && m_absentWithPart[part->second] > 0;
    };
    // The replacement inside a longer word: a short one by its first byte, a
    // longer one by its first four bytes somewhere inside the word.
    if (replacement.size() < 4 ? absentWith(partKey(Part::Byte, 1, byteValue(replacement.front())))
                               : replacement.size() + 2 <= m_longest && absentWith(runKey(replacement, 0)))
        return true;
    // A word's end over the replacement's start, or its start over the
    // replacement's end.
    bool overlap = false;
    const std::size_t most = m_longest - 1;
    const auto check = [&](std::uint64_t key) { overlap = overlap || absentWith(key); };
    endKeys(replacement, true, most, Part::Suffix, check);
    endKeys(replacement, false, most, Part::Prefix, check);
    return overlap;
}

// A word absent before this pair can only occur now where it overlaps an
// inserted replacement or spans the place where a word was removed; each such
// occurrence lies within reach (the longest word's length less one) of an
// insertion.
void PairApplier::rescanAround(std::size_t index, std::size_t reach)
{
    const std::size_t replacementLength = pair(index).replacement.size();
    std::size_t i = 0;
    while (i < m_sites.size() && m_absent > 0) {
        const std::size_t begin = m_sites[i] > reach ? m_sites[i] - reach : 0;
        std::size_t end = m_sites[i] + replacementLength + reach;
        // Windows that touch are scanned as one, up to a size that keeps the
        // check whether to go on frequent.
        while (i + 1 < m_sites.size() && m_sites[i + 1] <= end + reach && end - begin < kRescanStep) {
            ++i;
            end = m_sites[i] + replacementLength + reach;
        }
        m_found.clear();
        m_scanner.scan(current(), begin, std::min(end, current().size()), m_mayOccur, m_absent, &m_found);
        if (!m_counted || m_found.empty()) {
            ++i;
            continue;
        }
        for (const std::uint32_t word : m_found) {
            if (word >= m_countedFrom)
                forget(word);
        }
        // Once no word this pair could form is still absent, the rest of its
        // insertions cannot tell anything new.
        if (!mayFormAbsentWord(index))
            return;
        ++i;
    }
}

} // namespace brisano
