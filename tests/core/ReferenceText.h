#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brisano {

// Plain, obviously correct versions of the text steps of a run, written the
// way the steps are described rather than for speed. The fast versions
// (buildLineText, PairApplier, the streaming steps) are tested against these.

// The file's text as read line by line: lines end at CR LF or a lone CR, and
// are joined with CR LF; an empty file has no lines.
std::string referenceLineText(std::string_view bytes);

std::string referenceReplaceAll(std::string_view text, std::string_view word, std::string_view replacement);

// Every pair, in order, each on the result of the one before.
std::string referenceApplyPairs(std::string_view text,
                                const std::vector<std::pair<std::string, std::string>>& pairs);

// Whether bytes are UTF-8, decoded character by character: no overlong
// forms, no surrogates, nothing above U+10FFFF.
bool referenceIsValidUtf8(std::string_view bytes);

// What a rewritten file holds: the text with every pair applied and one CR LF
// behind it.
std::string referenceRewrite(std::string_view fileBytes,
                             const std::vector<std::pair<std::string, std::string>>& pairs);

} // namespace brisano
