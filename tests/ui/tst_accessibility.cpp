// Every hot-spot of every window, as a screen reader or an automation tool
// meets it: reached by walking the window's accessibility tree, it is a
// button whose name is its tooltip (the notice's OK, which has no tooltip,
// is named after its command).
#include "gui/windows/MainWindow.h"
#include "gui/windows/NewPairDialog.h"
#include "gui/windows/EditPairDialog.h"
#include "gui/windows/AboutWindow.h"
#include "gui/windows/CompletionNotice.h"
#include "gui/skin/HotSpot.h"
#include "gui/skin/WindowRegistry.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QTest>

#include <map>

using namespace Qt::StringLiterals;

namespace {

using Names = std::map<QString, QString>; // hot-spot object name -> accessible name

// The hot-spots found under an accessibility node, by object name.
void collectHotSpots(QAccessibleInterface* node, std::map<QString, QAccessibleInterface*>& found, int depth = 0)
{
    // child() may give null. The root counts as depth 0, so nodes down to depth 8 are looked at,
    // and the walk ends even if the tree leads back into itself.
    if (!node || depth > 8)
        return;
    // object() is null for a node without a QObject behind it; qobject_cast passes that on as
    // null, so the node is skipped but its children are still visited.
    if (qobject_cast<HotSpot*>(node->object()))
        found[node->object()->objectName()] = node;
    for (int i = 0; i < node->childCount(); ++i)
        collectHotSpots(node->child(i), found, depth + 1);
}

// Turns the kind from a data row into the registry's template call, since a type cannot be a test
// column. A kind not named here opens the completion notice.
SkinnedWindow* openWindow(const QString& kind)
{
    if (kind == u"MainWindow")
        return WindowRegistry::show<MainWindow>();
    if (kind == u"NewPairDialog")
        return WindowRegistry::show<NewPairDialog>();
    if (kind == u"EditPairDialog")
        return WindowRegistry::show<EditPairDialog>();
    if (kind == u"AboutWindow")
        return WindowRegistry::show<AboutWindow>();
    return WindowRegistry::show<CompletionNotice>();
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Turned on by hand, since no assistive tool need be running here to ask for it.
        QAccessible::setActive(true);
        WindowRegistry::show<MainWindow>(); // the dialogs reach the lists through it
    }

    void cleanup()
    {
        // Deleted rather than closed, so the windows are gone at once and the next data row starts
        // with new ones.
        for (SkinnedWindow* window : WindowRegistry::openWindows())
            delete window;
    }

    void hotSpotsAreNamedButtons_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<Names>("names");
        // Some names occur twice, such as "Radera" for files and for pairs, so the hot-spots are
        // told apart by object name.
        QTest::newRow("main window") << u"MainWindow"_s
                                     << Names{{u"addPairButton"_s, u"Lägg till"_s}, {u"browseButton"_s, u"Bläddra..."_s},
                                              {u"addFileButton"_s, u"Lägg till"_s}, {u"editPairButton"_s, u"Ändra"_s},
                                              {u"aboutButton"_s, u"Om Brisano 1.0..."_s}, {u"closeButton"_s, u"Stäng"_s},
                                              {u"minimizeButton"_s, u"Minimera"_s}, {u"removeFileButton"_s, u"Radera"_s},
                                              {u"clearFilesButton"_s, u"Rensa"_s}, {u"removePairButton"_s, u"Radera"_s},
                                              {u"clearPairsButton"_s, u"Rensa"_s}, {u"quitButton"_s, u"Avsluta"_s},
                                              {u"replaceButton"_s, u"Ersätt"_s}};
        // Here the name has a space before the dots, unlike the main window's; the comparison is
        // exact.
        const Names pairDialog{{u"okButton"_s, u"OK"_s}, {u"cancelButton"_s, u"Avbryt"_s}, {u"closeButton"_s, u"Stäng"_s},
                               {u"aboutButton"_s, u"Om Brisano 1.0 ..."_s}};
        QTest::newRow("new-pair dialog") << u"NewPairDialog"_s << pairDialog;
        QTest::newRow("edit-pair dialog") << u"EditPairDialog"_s << pairDialog;
        QTest::newRow("about window") << u"AboutWindow"_s << Names{{u"closeButton"_s, u"Stäng"_s}, {u"okButton"_s, u"OK"_s}};
        QTest::newRow("completion notice") << u"CompletionNotice"_s << Names{{u"okButton"_s, u"OK"_s}};
    }

    void hotSpotsAreNamedButtons()
    {
        QFETCH(QString, window);
        // Names is an alias because the comma between the map's template arguments would split the
        // macro's argument.
        QFETCH(Names, names);
        SkinnedWindow* form = openWindow(window);
        QVERIFY(form);
        QAccessibleInterface* root = QAccessible::queryAccessibleInterface(form);
        QVERIFY(root);

        std::map<QString, QAccessibleInterface*> found;
        collectHotSpots(root, found);
        QStringList seen;
        for (const auto& [name, node] : found)
            seen << name;
        // Comparing the counts catches a hot-spot that the table does not list; the loop below
        // catches one that is missing from the tree.
        QCOMPARE(seen.size(), int(names.size()));

        for (const auto& [hotSpot, expected] : names) {
            const auto it = found.find(hotSpot);
            QVERIFY2(it != found.end(), qPrintable(hotSpot + u" not reached through the accessibility tree"_s));
            QAccessibleInterface* node = it->second;
            // The cast holds because collectHotSpots keeps a node after its object has passed
            // qobject_cast.
            const auto* spot = static_cast<HotSpot*>(node->object());
            QCOMPARE(node->role(), QAccessible::Button);
            QCOMPARE(node->text(QAccessible::Name), expected);
            // A hot-spot with a tooltip is named by it; only the notice's OK has none.
            if (!spot->toolTip().isEmpty())
                QCOMPARE(node->text(QAccessible::Name), spot->toolTip());
            // The hot-spot must not offer itself as a keyboard stop, and must be reported as
            // visible.
            QVERIFY(!node->state().focusable);
            QVERIFY(!node->state().invisible);
        }
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
