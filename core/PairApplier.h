#pragma once

#include "core/PairScanner.h"
#include "core/WordFinder.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brisano {

class WorkTicker;

struct TextPair
{
    std::string_view word;
    std::string_view replacement;
};

// Applies pairs one after another to a text held in memory, with the result
// of applying every pair in full, but without searching the text for words
// that cannot be in it. With many pairs, one scan tells which words occur at
// all; after a pair has replaced something, only the stretches around what it
// inserted can hold a word that was absent before, so only those are scanned
// again. Buffers are kept from text to text: touching fresh memory is slow.
class PairApplier
{
public:
    // From this many pairs on, the scan costs less than it saves.
    static constexpr std::size_t kScanFromPairs = 8;

    // The pairs for the texts to come; the strings they view must stay alive
    // while they are used. Rebuilds the search tables only when they change.
    void setPairs(const std::vector<TextPair>& pairs);
    std::size_t pairCount() const { return m_pairs.size(); }
    const TextPair& pair(std::size_t index) const { return m_pairs[index]; }
    const WordFinder& finder(std::size_t index) const { return m_finders[index]; }

    // Takes the text to work on (its buffer is swapped in) and finds out
    // which words occur in it.
    void start(std::string& text, WorkTicker* ticker = nullptr);
    // Applies pair index (in order, each at most once per text). Returns the
    // number of replacements, or nullopt when the text would grow past
    // maxBytes; the text is then as before this pair.
    std::optional<std::size_t> apply(std::size_t index, std::size_t maxBytes, WorkTicker* ticker = nullptr);
    // The text as the pairs applied so far left it.
    std::string& text() { return m_text; }

private:
    void findCreatable();
    void rescanAround(std::size_t index, std::size_t reach);

    std::vector<std::string> m_words;
    std::vector<std::string> m_replacements;
    std::vector<WordFinder> m_finders;
    PairScanner m_scanner;
    bool m_scanning = false;
    // Per pair: the later indexed words its replacement could form, by
    // overlapping it; an insertion can make no other word appear.
    std::vector<std::vector<std::uint32_t>> m_creatable;
    std::vector<char> m_mayOccur;   // per pair: its word may be in the text
    std::size_t m_absent = 0;       // indexed words known to be absent
    std::vector<std::size_t> m_sites;
    std::string m_text;
    std::string m_scratch;
    std::vector<TextPair> m_pairs;
};

} // namespace brisano
