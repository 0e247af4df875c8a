#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brisano {

struct BrowseOutcome
{
    std::string pathBoxText;          // the new text of the path box
    std::string rememberedName; // the name the file dialog keeps from now on
};

// What "Bläddra..." does once its file dialog has closed. rememberedName is
// the name the dialog held before it opened (empty if none was ever chosen);
// chosen is the full path picked, or nullopt when the user cancelled.
// The dialog's name goes into the path box unless its last four characters
// are exactly ".doc" (case-sensitive), which leaves the box as it was.
BrowseOutcome browseForFile(std::string_view pathBoxText, std::string_view rememberedName,
                            const std::optional<std::string>& chosen);

} // namespace brisano
