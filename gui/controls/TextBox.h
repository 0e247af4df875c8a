#pragma once

#include "gui/skin/Twips.h"

#include <QFont>
#include <QLineEdit>

// The fonts of the list and text boxes: a plain bold sans-serif standing in
// for "MS Sans Serif", sized in pixels so the boxes keep their rows whatever
// the screen's DPI (8.25 pt is 11 px and 9.75 pt is 13 px at 96 DPI).
namespace BoxFont {
QFont list();     // 8.25 pt bold: the list boxes
QFont textBox();  // 9.75 pt bold: the single-line text boxes
}

// A single-line text box that lies inside a white field the background
// picture draws: flat, no frame of its own, no length limit, default window
// colours. Enter does nothing. Ctrl+Z undoes the box's own typing; when the
// box has none to undo, the key goes on to its window (the main window's
// undo of the last run), since the focus stays in the box after a path was
// typed and added.
class TextBox : public QLineEdit
{
    Q_OBJECT

public:
    TextBox(const QString& name, const TwipsRect& rect, QWidget* parent);

protected:
    bool event(QEvent* event) override;
};
