#include "core/PairApplier.h"

#include "core/Replacing.h"
#include "core/WorkTicker.h"

#include <algorithm>

namespace brisano {

void PairApplier::setPairs(const std::vector<TextPair>& pairs)
{
    const bool sameWords = std::equal(pairs.begin(), pairs.end(), m_words.begin(), m_words.end(),
                                      [](const TextPair& p, const std::string& w) { return p.word == w; });
    const bool sameReplacements =
        std::equal(pairs.begin(), pairs.end(), m_replacements.begin(), m_replacements.end(),
                   [](const TextPair& p, const std::string& r) { return p.replacement == r; });
    if (!sameWords) {
        m_words.clear();
        m_finders.clear();
        std::vector<std::string_view> words;
        for (const TextPair& pair : pairs) {
            m_words.emplace_back(pair.word);
            m_finders.emplace_back(pair.word);
            words.push_back(pair.word);
        }
        m_scanning = pairs.size() >= kScanFromPairs;
        if (m_scanning) {
            m_scanner.setWords(words);
            m_longest = 0;
            m_bytesStart.assign(1, 0);
            m_bytes.clear();
            for (std::size_t j = 0; j < m_words.size(); ++j) {
                if (m_scanner.indexed(j)) {
                    m_longest = std::max(m_longest, m_words[j].size());
                    std::array<bool, 256> holds{};
                    for (const char c : m_words[j])
                        holds[static_cast<unsigned char>(c)] = true;
                    for (std::size_t b = 0; b < holds.size(); ++b) {
                        if (holds[b])
                            m_bytes.push_back(static_cast<unsigned char>(b));
                    }
                }
                m_bytesStart.push_back(static_cast<std::uint32_t>(m_bytes.size()));
            }
        }
    }
    if (!sameReplacements) {
        m_replacements.clear();
        for (const TextPair& pair : pairs)
            m_replacements.emplace_back(pair.replacement);
    }
    if (m_scanning && (!sameWords || !sameReplacements)) {
        m_seen.assign(m_words.size(), 0);
        m_inside.clear();
        m_insideStart.assign(1, 0);
        for (const std::string& replacement : m_replacements) {
            m_scanner.collect(replacement, m_seen, m_inside);
            m_insideStart.push_back(static_cast<std::uint32_t>(m_inside.size()));
        }
    }
    // Views into the copies, which stay put until the pairs change.
    m_pairs.clear();
    for (std::size_t i = 0; i < m_words.size(); ++i)
        m_pairs.push_back({m_words[i], m_replacements[i]});
}

void PairApplier::start(std::string& text, WorkTicker* ticker)
{
    m_text.swap(text);
    m_mayOccur.assign(m_pairs.size(), 1);
    m_absent = 0;
    m_counted = false;
    if (!m_scanning)
        return;
    for (std::size_t i = 0; i < m_pairs.size(); ++i) {
        if (m_scanner.indexed(i)) {
            m_mayOccur[i] = 0;
            ++m_absent;
        }
    }
    m_scanner.scan(m_text, 0, m_text.size(), m_mayOccur, m_absent);
    if (ticker)
        ticker->advance(m_text.size());
}

std::optional<std::size_t> PairApplier::apply(std::size_t index, std::size_t maxBytes, WorkTicker* ticker)
{
    if (!m_mayOccur[index])
        return 0;
    const TextPair& pair = m_pairs[index];
    // Where the replacements go is noted while words are still absent, in
    // case one of them can be formed there.
    const bool track = m_scanning && m_absent > 0;
    m_sites.clear();
    m_scratch.clear();
    const std::optional<ReplaceStep> step = replaceInto(m_text, true, m_finders[index], pair.replacement, m_scratch,
                                                        track ? &m_sites : nullptr, maxBytes, ticker);
    if (!step)
        return std::nullopt;
    if (step->count == 0)
        return 0;
    m_text.swap(m_scratch);
    if (track && mayFormAbsentWord(index))
        rescanAround(index, m_longest - 1);
    return step->count;
}

void PairApplier::countAbsentLaterWords(std::size_t index)
{
    m_absentLater = 0;
    m_absentWithByte.fill(0);
    for (std::size_t j = index + 1; j < m_words.size(); ++j) {
        if (!m_scanner.indexed(j) || m_mayOccur[j])
            continue;
        ++m_absentLater;
        for (std::uint32_t b = m_bytesStart[j]; b < m_bytesStart[j + 1]; ++b)
            ++m_absentWithByte[m_bytes[b]];
    }
    m_countedFrom = index + 1;
    m_counted = true;
}

void PairApplier::forget(std::uint32_t word)
{
    --m_absentLater;
    for (std::uint32_t b = m_bytesStart[word]; b < m_bytesStart[word + 1]; ++b)
        --m_absentWithByte[m_bytes[b]];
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
    const std::string_view replacement = m_pairs[index].replacement;
    // Removing text joins what lay on either side: any word may form there.
    if (replacement.empty())
        return true;
    if (m_absentWithByte[static_cast<unsigned char>(replacement.front())] > 0 ||
        m_absentWithByte[static_cast<unsigned char>(replacement.back())] > 0)
        return true;
    for (std::uint32_t k = m_insideStart[index]; k < m_insideStart[index + 1]; ++k) {
        const std::uint32_t word = m_inside[k];
        if (word > index && !m_mayOccur[word])
            return true;
    }
    return false;
}

// A word absent before this pair can only occur now where it overlaps an
// inserted replacement or spans the place where a word was removed; each such
// occurrence lies within reach (the longest word's length less one) of an
// insertion.
void PairApplier::rescanAround(std::size_t index, std::size_t reach)
{
    const std::size_t replacementLength = m_pairs[index].replacement.size();
    std::size_t i = 0;
    while (i < m_sites.size() && m_absent > 0) {
        const std::size_t begin = m_sites[i] > reach ? m_sites[i] - reach : 0;
        std::size_t end = m_sites[i] + replacementLength + reach;
        // Windows that touch are scanned as one.
        while (i + 1 < m_sites.size() && m_sites[i + 1] <= end + reach) {
            ++i;
            end = m_sites[i] + replacementLength + reach;
        }
        m_found.clear();
        m_scanner.scan(m_text, begin, std::min(end, m_text.size()), m_mayOccur, m_absent, &m_found);
        for (const std::uint32_t word : m_found) {
            if (word >= m_countedFrom)
                forget(word);
        }
        // Once no word this pair could form is still absent, the rest of its
        // insertions cannot tell anything new.
        if (!m_found.empty() && !mayFormAbsentWord(index))
            return;
        ++i;
    }
}

} // namespace brisano
