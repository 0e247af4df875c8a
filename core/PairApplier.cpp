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
        if (m_scanning)
            m_scanner.setWords(words);
    }
    if (!sameReplacements) {
        m_replacements.clear();
        for (const TextPair& pair : pairs)
            m_replacements.emplace_back(pair.replacement);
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
    if (track)
        rescanAround(pair.replacement.size());
    return step->count;
}

// A word absent before this pair can only occur now where it overlaps an
// inserted replacement or spans the place where a word was removed; each such
// occurrence lies within the longest word's length of an insertion.
void PairApplier::rescanAround(std::size_t replacementLength)
{
    const std::size_t reach = m_scanner.longest() > 0 ? m_scanner.longest() - 1 : 0;
    std::size_t i = 0;
    while (i < m_sites.size() && m_absent > 0) {
        const std::size_t begin = m_sites[i] > reach ? m_sites[i] - reach : 0;
        std::size_t end = m_sites[i] + replacementLength + reach;
        // Windows that touch are scanned as one.
        while (i + 1 < m_sites.size() && m_sites[i + 1] <= end + reach) {
            ++i;
            end = m_sites[i] + replacementLength + reach;
        }
        m_scanner.scan(m_text, begin, std::min(end, m_text.size()), m_mayOccur, m_absent);
        ++i;
    }
}

} // namespace brisano
