#pragma once

#include "core/undo/UndoReport.h"

#include <QString>

// The words the window shows for what an undo did, in Swedish.
QString undoStatusText(brisano::UndoResult::Status status);
QString undoOutcomeText(brisano::UndoOutcome outcome);
