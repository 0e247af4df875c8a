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
    if (m_scanning && (!sameWords || !sameReplacements))
        findCreatable();
    // Views into the copies, which stay put until the pairs change.
    m_pairs.clear();
    for (std::size_t i = 0; i < m_words.size(); ++i)
        m_pairs.push_back({m_words[i], m_replacements[i]});
}

namespace {

// Whether inserting replacement can make word appear where it was not: only
// by overlapping the insertion (the word inside it, it inside the word, or
// the two overlapping at an end), or, for an empty replacement, by joining
// the text on both sides of it.
bool mayCreate(std::string_view word, std::string_view replacement)
{
    if (replacement.empty() || replacement.find(word) != std::string_view::npos ||
        word.find(replacement) != std::string_view::npos)
        return true;
    const std::size_t most = std::min(word.size() - 1, replacement.size());
    for (std::size_t t = 1; t <= most; ++t) {
        if (word.substr(word.size() - t) == replacement.substr(0, t) ||
            word.substr(0, t) == replacement.substr(replacement.size() - t))
            return true;
    }
    return false;
}

} // namespace

void PairApplier::findCreatable()
{
    m_creatable.assign(m_words.size(), {});
    for (std::size_t k = 0; k < m_words.size(); ++k) {
        for (std::size_t j = k + 1; j < m_words.size(); ++j) {
            if (m_scanner.indexed(j) && mayCreate(m_words[j], m_replacements[k]))
                m_creatable[k].push_back(static_cast<std::uint32_t>(j));
        }
    }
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
    // Only words still absent that this replacement could form need a look
    // around what it inserts; usually there are none.
    std::size_t reach = 0;
    bool track = false;
    if (m_scanning && m_absent > 0) {
        for (const std::uint32_t word : m_creatable[index]) {
            if (!m_mayOccur[word]) {
                track = true;
                reach = std::max(reach, m_words[word].size() - 1);
            }
        }
    }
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
        rescanAround(index, reach);
    return step->count;
}

// A word absent before this pair can only occur now where it overlaps an
// inserted replacement or spans the place where a word was removed; each such
// occurrence lies within reach (the longest such word's length less one) of
// an insertion.
void PairApplier::rescanAround(std::size_t index, std::size_t reach)
{
    const std::size_t replacementLength = m_pairs[index].replacement.size();
    const auto anyStillAbsent = [&] {
        return std::any_of(m_creatable[index].begin(), m_creatable[index].end(),
                           [&](std::uint32_t word) { return !m_mayOccur[word]; });
    };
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
        // Once every word this pair could form is known to be there, the
        // rest of its insertions cannot tell anything new.
        if (!anyStillAbsent())
            return;
        ++i;
    }
}

} // namespace brisano
