#pragma once

#include "core/text/Replacing.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace brisano {

class WordFinder;

// One pair applied to a text that arrives in pieces, with exactly the result
// of applying it to the whole text at once: the few bytes at the end of a
// piece that could begin an occurrence wait for the next piece.
class ReplaceStream
{
public:
    // finder must outlive the stream's use.
    void reset(const WordFinder& finder, std::string_view replacement);
    // Appends to out what can be settled; final marks the last piece.
    // nullopt when the whole output would pass outLimit bytes.
    std::optional<std::size_t> feed(std::string_view piece, bool final, std::string& out, std::size_t outLimit);
    // Room held for unsettled bytes: within three words and a piece, however
    // long the word and the text.
    std::size_t heldBytes() const { return m_pending.capacity(); }

private:
    const WordFinder* m_finder = nullptr;
    std::string_view m_replacement;
    std::string m_pending;       // unsettled bytes from earlier pieces
    std::size_t m_written = 0;   // output so far, for the limit
};

} // namespace brisano
