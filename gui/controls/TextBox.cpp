#include "gui/controls/TextBox.h"

#include <QKeyEvent>

#include <limits>

using namespace Qt::StringLiterals;

namespace {
QFont boldSans(int pixelSize)
{
    QFont font(u"Liberation Sans"_s);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}
} // namespace

QFont BoxFont::list()
{
    return boldSans(11);
}

QFont BoxFont::textBox()
{
    return boldSans(13);
}

TextBox::TextBox(const QString& name, const TwipsRect& rect, QWidget* parent)
    : QLineEdit(parent)
{
    setObjectName(name);
    setAccessibleName(name);
    setGeometry(Twips::toPixels(rect));
    setFrame(false);
    setFont(BoxFont::textBox());
    setTextMargins(0, 0, 0, 0);
    setMaxLength(std::numeric_limits<int>::max()); // the boxes have no length limit
}

bool TextBox::event(QEvent* event)
{
    // QLineEdit claims the undo key before any shortcut sees it, also with
    // nothing to undo; left unclaimed, it reaches the window's shortcut.
    if (event->type() == QEvent::ShortcutOverride && !isUndoAvailable()
        && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Undo)) {
        event->ignore();
        return false;
    }
    return QLineEdit::event(event);
}
