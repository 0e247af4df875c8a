/*
 * Puts a run's pairs into the encoding a file needs and hands them to that encoding's applier.
 * take() checks or converts them and keeps the outcome, failure included, for later files. Once it
 * succeeds, pairs() gives the full list, which applier() passes on a single time.
 */
#include "core/run/RunPairs.h"

#include "core/encoding/TextEncoding.h"

#include <algorithm>

namespace brisano {

std::optional<FileFailure> EncodedPairs::take(const std::vector<TextPair>& source)
{
    if (!m_made) {
        m_failure = make(source);
        m_made = true;
    }
    return m_failure;
}

bool EncodedPairs::sameAs(const EncodedPairs& other) const
{
    // Compares bytes in order: ASCII pairs are the same in both encodings, while "é" takes two
    // bytes in UTF-8 and one in Windows-1252.
    return std::equal(
        pairs().begin(), pairs().end(), other.pairs().begin(), other.pairs().end(),
        [](const TextPair& a, const TextPair& b) { return a.word == b.word && a.replacement == b.replacement; });
}

std::optional<FileFailure> EncodedPairs::make(const std::vector<TextPair>& source)
{
    if (m_utf8) {
        for (std::size_t i = 0; i < source.size(); ++i) {
            if (!isValidUtf8(source[i].word) || !isValidUtf8(source[i].replacement)) {
                m_failedPair = i;
                return FileFailure{RowOutcome::Encoding, {}};
            }
        }
        m_pairs = &source;
        return std::nullopt;
    }
    // All converted texts in one buffer: one byte per character, so never
    // longer than the UTF-8 they come from.
    std::size_t utf8Bytes = 0;
    for (const TextPair& pair : source)
        utf8Bytes += pair.word.size() + pair.replacement.size();
    m_texts.reserve(utf8Bytes);
    std::vector<std::size_t> ends; // word, replacement, word, ...
    ends.reserve(2 * source.size());
    std::string converted;
    for (std::size_t i = 0; i < source.size(); ++i) {
        for (const std::string_view text : {source[i].word, source[i].replacement}) {
            if (!utf8ToWindows1252(text, converted)) {
                m_failedPair = i;
                return FileFailure{RowOutcome::Encoding, {}};
            }
            m_texts += converted;
            ends.push_back(m_texts.size());
        }
    }
    // Grown once: with thousands of pairs, growing by doubling touches
    // twice the memory, and fresh memory is slow to touch.
    m_converted.reserve(source.size());
    // Views are cut only once m_texts is complete, as an append that reallocates would leave
    // earlier ones dangling.
    const std::string_view texts = m_texts;
    for (std::size_t i = 0, at = 0; i < source.size(); ++i) {
        // With ends 3 and 8, the first word is bytes 0 to 2, its replacement 3 to 7, and the next
        // word starts at 8.
        const std::size_t wordEnd = ends[2 * i];
        const std::size_t end = ends[2 * i + 1];
        m_converted.push_back({texts.substr(at, wordEnd - at), texts.substr(wordEnd, end - wordEnd)});
        at = end;
    }
    return std::nullopt;
}

PairApplier& RunPairs::applier(bool utf8)
{
    PairApplier& applier = utf8 ? m_utf8Applier : m_windows1252Applier;
    bool& set = utf8 ? m_utf8ApplierSet : m_windows1252ApplierSet;
    // Before a successful take() the list is empty, and the flag would keep the applier from
    // getting the real one later.
    if (!set)
        applier.viewPairs(encoded(utf8).pairs());
    set = true;
    return applier;
}

} // namespace brisano
