/*
 * Turns the two undo enums into fixed Swedish sentences, one set for the run as a whole and one
 * for a single file. Both functions are plain lookups with no shared state.
 */
#include "gui/run/UndoMessages.h"

using namespace Qt::StringLiterals;

QString undoStatusText(brisano::UndoResult::Status status)
{
    using Status = brisano::UndoResult::Status;
    // There is no default label, so a compiler that checks enum switches can point here when a
    // status is added.
    switch (status) {
    case Status::Undone: return u"Den senaste ersättningen är ångrad."_s;
    case Status::NothingToUndo: return u"Det finns ingen ersättning att ångra."_s;
    case Status::Busy: return u"En annan ersättning pågår. Försök igen senare."_s;
    case Status::Unsafe:
        return u"Mappen med ångrauppgifterna är inte din egen eller kan ändras av andra. Ingenting återställdes."_s;
    case Status::Unusable: return u"Mappen med ångrauppgifterna kan inte användas. Ingenting återställdes."_s;
    }
    return {};
}

QString undoOutcomeText(brisano::UndoOutcome outcome)
{
    using brisano::UndoOutcome;
    switch (outcome) {
    case UndoOutcome::Restored: return u"Filen är återställd."_s;
    case UndoOutcome::ChangedSince: return u"Filen har ändrats efter ersättningen och lämnades som den är."_s;
    case UndoOutcome::Gone: return u"Filen finns inte längre."_s;
    case UndoOutcome::KeptLost: return u"Den sparade versionen av filen saknas."_s;
    case UndoOutcome::Failed: return u"Filen kunde inte återställas."_s;
    }
    // Reached only by a value outside the cases above; the caller then gets a null QString.
    return {};
}
