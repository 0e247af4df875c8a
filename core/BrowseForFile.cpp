#include "core/BrowseForFile.h"

namespace brisano {

BrowseOutcome BrowseForFile(std::string_view text1, std::string_view rememberedName,
                            const std::optional<std::string>& chosen)
{
    BrowseOutcome outcome;
    outcome.rememberedName = chosen ? *chosen : std::string(rememberedName);
    // Byte-wise: ".doc" is ASCII, and no UTF-8 multi-byte sequence holds an
    // ASCII byte, so the last four bytes are ".doc" exactly when the last four
    // characters are.
    const bool keepsBox = std::string_view(outcome.rememberedName).ends_with(".doc");
    outcome.text1 = keepsBox ? std::string(text1) : outcome.rememberedName;
    return outcome;
}

} // namespace brisano
