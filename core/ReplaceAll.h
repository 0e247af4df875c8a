#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace brisano {

class WorkTicker;

// Replaces every occurrence of word in text with replacement: literal, exact
// bytes, left to right, non-overlapping, and what was inserted is not searched
// again. An empty word changes nothing. scratch is a buffer lent for growing
// replacements (its content is lost; its capacity is reused).
//
// Returns the number of replacements, or nullopt when the result would be
// longer than maxTextBytes; text is then left as it was.
//
// The plain version in ReferenceText.h computes the same result and is what
// this one is checked against.
std::optional<std::size_t> replaceAll(std::string& text, std::string_view word, std::string_view replacement,
                                      std::string& scratch, std::size_t maxTextBytes,
                                      WorkTicker* ticker = nullptr);

} // namespace brisano
