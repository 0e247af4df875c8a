#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QPoint;
class QWidget;

namespace brisano {
class PairList;
struct PairFileResult;
}

// The right-click menu of the pair lists: "Öppna ordlista..." appends the
// pairs of a CSV file at the end of both lists, "Spara ordlista..." writes
// both lists to one, atomically, adding ".csv" to a name without an
// extension. Both dialogs open in the folder a pair list was last opened from
// or saved to. Errors are shown in a message box.
class PairFileMenu : public QObject
{
    Q_OBJECT

public:
    // Asks for a path, starting in folder (empty: the dialog's own choice);
    // empty when the user cancelled.
    using PathChooser = std::function<QString(QWidget* parent, const QString& folder)>;

    // busy: while it says true (a run is working), the menu does not open.
    PairFileMenu(brisano::PairList& pairs, QWidget* window, std::function<bool()> busy);

    // Right-clicking list shows the menu.
    void attachTo(QWidget* list);
    // Stand-ins for the file dialogs, for tests.
    void setPathChoosers(PathChooser open, PathChooser save);

    // True when pairs were added (all of them, or none on an error).
    bool openPairFile();
    bool savePairFile();

    // What the message box says, in Swedish, naming the file and the line.
    static QString openFailureText(const QString& path, const brisano::PairFileResult& result);

private:
    void showMenu(QWidget* list, const QPoint& position);

    brisano::PairList& m_pairs;
    QWidget* m_window = nullptr;
    PathChooser m_chooseOpen;
    PathChooser m_chooseSave;
    std::function<bool()> m_busy;
    QString m_folder; // where the last pair list was opened or saved
};
