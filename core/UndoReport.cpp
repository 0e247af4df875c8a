/*
 * Turns the results of an undo into fixed text: toString gives short English phrases, userText
 * whole Swedish sentences for the user. Each view returned points at a string literal, so it stays
 * valid for as long as the program runs.
 */
#include "core/UndoReport.h"

namespace brisano {

std::string_view toString(UndoOutcome outcome)
{
    switch (outcome) {
    case UndoOutcome::Restored: return "restored";
    case UndoOutcome::ChangedSince: return "changed since the run";
    case UndoOutcome::Gone: return "gone";
    case UndoOutcome::KeptLost: return "kept version lost";
    case UndoOutcome::Failed: return "failed";
    }
    // Reached only by a value that has no case above. Leaving out a default lets compilers warn
    // when a new outcome is added without a text.
    return "unknown";
}

std::string_view userText(UndoOutcome outcome)
{
    switch (outcome) {
    case UndoOutcome::Restored: return "Filen är återställd.";
    case UndoOutcome::ChangedSince: return "Filen har ändrats efter ersättningen och lämnades som den är.";
    case UndoOutcome::Gone: return "Filen finns inte längre.";
    case UndoOutcome::KeptLost: return "Den sparade versionen av filen saknas.";
    case UndoOutcome::Failed: return "Filen kunde inte återställas.";
    }
    return "";
}

std::string_view userText(UndoResult::Status status)
{
    switch (status) {
    case UndoResult::Status::Undone: return "Den senaste ersättningen är ångrad.";
    case UndoResult::Status::NothingToUndo: return "Det finns ingen ersättning att ångra.";
    case UndoResult::Status::Busy: return "En annan ersättning pågår. Försök igen senare.";
    // This sentence and the next one say that nothing was restored, so both statuses fit only an
    // undo that stopped before putting back its first file.
    case UndoResult::Status::Unsafe:
        return "Mappen med ångrauppgifterna är inte din egen eller kan ändras av andra. Ingenting återställdes.";
    case UndoResult::Status::Unusable:
        return "Mappen med ångrauppgifterna kan inte användas. Ingenting återställdes.";
    }
    return "";
}

std::string_view toString(UndoOff reason)
{
    switch (reason) {
    case UndoOff::No: return "";
    case UndoOff::Busy: return "another run or undo was at work";
    case UndoOff::Unsafe: return "the state folder is not the user's own or others may change it";
    case UndoOff::Unusable: return "the state folder cannot be written";
    }
    return "";
}

} // namespace brisano
