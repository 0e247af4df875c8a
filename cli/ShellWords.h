#pragma once

#include "core/pairfile/PairFile.h"
#include "core/undo/UndoReport.h"

#include <string>
#include <string_view>

// The shell's words for what the engine reports, in English.

// "PATH:LINE: problem", the way compilers name a place in a file; "PATH:
// problem" for what concerns the whole file.
std::string pairFileProblemText(std::string_view path, const brisano::PairFileResult& result);
std::string_view undoOutcomeWords(brisano::UndoOutcome outcome);
// Why a run kept no undo at all; empty for UndoOff::No.
std::string_view undoOffWords(brisano::UndoOff reason);
