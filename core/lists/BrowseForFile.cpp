#include "core/lists/BrowseForFile.h"

namespace brisano {

BrowseOutcome browseForFile(std::string_view pathBoxText, std::string_view rememberedName,
                            const std::optional<std::string>& chosen)
{
    BrowseOutcome outcome;
    outcome.rememberedName = chosen ? *chosen : std::string(rememberedName);
    // Byte-wise: ".doc" is ASCII, and no UTF-8 multi-byte sequence holds an
    // ASCII byte, so the last four bytes are ".doc" exactly when the last four
    // characters are.
    const bool keepsBox = std::string_view(outcome.rememberedName).ends_with(".doc");
    outcome.pathBoxText = keepsBox ? std::string(pathBoxText) : outcome.rememberedName;
    return outcome;
}

} // namespace brisano
