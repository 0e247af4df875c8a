/*
 * Appends input to out with the finder's word replaced, while step.consumed tracks how much of the
 * input is used up. A caller with more text to come passes final as false and hands in the
 * unconsumed rest again, ahead of the new bytes.
 */
#include "core/Replacing.h"

#include "core/WordFinder.h"
#include "core/WorkTicker.h"

namespace brisano {

std::optional<ReplaceStep> replaceInto(std::string_view input, bool final, const WordFinder& finder,
                                       std::string_view replacement, std::string& out,
                                       std::vector<std::size_t>* sites, std::size_t outLimit,
                                       WorkTicker* ticker)
{
    const std::size_t oldSize = out.size();
    const std::size_t length = finder.word().size();
    ReplaceStep step;
    if (length == 0) {
        out.append(input);
        step.consumed = input.size();
    } else {
        std::size_t at = finder.find(input, 0);
        while (at != std::string_view::npos) {
            out.append(input.data() + step.consumed, at - step.consumed);
            // Taken before the replacement is appended, so a site is the offset in out where the
            // replacement starts.
            if (sites)
                sites->push_back(out.size());
            out.append(replacement);
            ++step.count;
            if (ticker)
                ticker->advance(at + length - step.consumed);
            step.consumed = at + length;
            if (out.size() > outLimit) {
                out.resize(oldSize);
                return std::nullopt;
            }
            at = finder.find(input, step.consumed);
        }
        // Nothing that starts before this point can still be completed.
        std::size_t settled = input.size();
        // An occurrence may begin in the last length - 1 bytes and end in the next piece. For a
        // 3-byte word and 10 bytes of input, 8 are settled and 2 held back.
        if (!final)
            settled = input.size() >= length - 1 ? input.size() - (length - 1) : 0;
        // A match can reach past settled; its bytes are already consumed and must not be copied
        // again.
        if (settled > step.consumed) {
            out.append(input.data() + step.consumed, settled - step.consumed);
            if (ticker)
                ticker->advance(settled - step.consumed);
            step.consumed = settled;
        }
    }
    if (out.size() > outLimit) {
        out.resize(oldSize);
        return std::nullopt;
    }
    return step;
}

} // namespace brisano
