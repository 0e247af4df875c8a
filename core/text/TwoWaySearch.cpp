/*
 * Cuts a word in two at a place where each mismatch tells how far the search may move on, then
 * looks for it by matching the right part forwards and the left part backwards. The constructor
 * finds that cut by running maximalSuffix in both byte orders; find() relies on the stored split
 * and period, so it must be given the very same word.
 */
#include "core/text/TwoWaySearch.h"

#include <algorithm>
#include <cstring>

namespace brisano {

namespace {

// Start (less one) of the word's greatest suffix in one byte order, or in the
// reverse order when reversed is set, and that suffix's period.
std::ptrdiff_t maximalSuffix(std::string_view word, bool reversed, std::size_t& period)
{
    const auto at = [&](std::ptrdiff_t i) { return static_cast<unsigned char>(word[static_cast<std::size_t>(i)]); };
    const auto length = static_cast<std::ptrdiff_t>(word.size());
    std::ptrdiff_t suffix = -1;
    std::ptrdiff_t j = 0;
    std::ptrdiff_t k = 1;
    std::ptrdiff_t p = 1;
    while (j + k < length) {
        const unsigned char a = at(j + k);
        const unsigned char b = at(suffix + k);
        // The suffix starting at j + 1 loses to the best one, so all bytes passed so far become
        // part of the best suffix's period.
        if (reversed ? a > b : a < b) {
            j += k;
            k = 1;
            p = j - suffix;
        } else if (a == b) {
            if (k != p) {
                ++k;
            } else {
                j += p;
                k = 1;
            }
        } else {
            // A greater suffix starts at j + 1: it becomes the best and the comparison starts over
            // behind it.
            suffix = j;
            j = suffix + 1;
            k = p = 1;
        }
    }
    period = static_cast<std::size_t>(p);
    return suffix;
}

} // namespace

TwoWaySearch::TwoWaySearch(std::string_view word)
{
    if (word.empty())
        return;
    std::size_t forwardPeriod = 1;
    std::size_t reversePeriod = 1;
    const std::ptrdiff_t forward = maximalSuffix(word, false, forwardPeriod);
    const std::ptrdiff_t reverse = maximalSuffix(word, true, reversePeriod);
    m_split = std::max(forward, reverse);
    m_period = forward > reverse ? forwardPeriod : reversePeriod;
    const auto left = static_cast<std::size_t>(m_split + 1);
    // The period found is the suffix's, and holds for the whole word only if the left part repeats
    // one period later. "abab" splits after its first byte with period 2 and passes; "aab" splits
    // as "aa" and "b", fails, and shifts by 3.
    m_periodic = m_period + left <= word.size() && std::memcmp(word.data(), word.data() + m_period, left) == 0;
    if (!m_periodic)
        m_period = std::max(left, word.size() - left) + 1;
}

std::size_t TwoWaySearch::find(std::string_view text, std::size_t from, std::string_view word) const
{
    const std::size_t length = word.size();
    if (from > text.size())
        return std::string_view::npos;
    if (length == 0)
        return from;
    if (text.size() - from < length)
        return std::string_view::npos;
    const char* const y = text.data();
    const char* const x = word.data();
    const auto m = static_cast<std::ptrdiff_t>(length);
    const std::ptrdiff_t split = m_split;
    const std::size_t last = text.size() - length;
    // Bytes of the word's start already known to match at this shift.
    std::ptrdiff_t memory = -1;
    for (std::size_t j = from; j <= last;) {
        // The right part, left to right, past what is known to match.
        std::ptrdiff_t i = std::max(split, memory) + 1;
        while (i < m && x[i] == y[static_cast<std::size_t>(i) + j])
            ++i;
        if (i < m) {
            // At least 1, as i is past the split.
            j += static_cast<std::size_t>(i - split);
            memory = -1;
            continue;
        }
        // Then the left part, right to left.
        const std::ptrdiff_t floor = m_periodic ? memory : -1;
        i = split;
        while (i > floor && x[i] == y[static_cast<std::size_t>(i) + j])
            --i;
        if (i <= floor)
            return j;
        j += m_period;
        // After a shift by one period the word's first m - period bytes are known to match: for
        // "abab", bytes 0 and 1. Comparing them again would cost the linear bound.
        if (m_periodic)
            memory = m - static_cast<std::ptrdiff_t>(m_period) - 1;
    }
    return std::string_view::npos;
}

} // namespace brisano
