/*
 * Joins the main window's boxes and buttons to the lists in m_files and m_pairs. The constructor
 * builds the boxes on those lists and addHotSpots() ties each button to a LabelN_Click method,
 * which passes the work to a list, a core function or WindowRegistry. A run goes from
 * Label13_Click() through RunReplacement() and comes back as row reports, which become marks on
 * List1 and a failure count. m_running covers the time in between: it blocks a second run and
 * makes closeEvent() postpone a close.
 */
#include "Form1.h"

#include "Form2.h"
#include "Form3.h"
#include "Form4.h"
#include "Form5.h"
#include "RowListBox.h"
#include "RunFailureText.h"
#include "RunPacer.h"
#include "SystemFileChooser.h"
#include "TextBox.h"
#include "WindowRegistry.h"

#include "core/BrowseForFile.h"
#include "core/RunReplacement.h"

#include <QCloseEvent>

using namespace Qt::StringLiterals;

Form1::Form1()
    : SkinnedWindow({.caption = u"Brisano 1.0"_s,
                     .clientWidth = 9000,
                     .clientHeight = 6000,
                     .background = u":/art/form1.jpg"_s,
                     .icon = u":/art/brisano.ico"_s,
                     .backgroundRule = BackgroundRule::HideThenMove,
                     .taskbarEntry = true})
    , m_commonDialog1(std::make_unique<SystemFileChooser>())
{
    // Created in tab order: List1, lstReplace, lstOrd, Text1.
    List1 = new RowListBox(u"List1"_s, {720, 360, 3015, 4905}, m_files.List1(), this);
    lstReplace = new RowListBox(u"lstReplace"_s, {6600, 1800, 1695, 2175}, m_pairs.lstReplace(), this);
    lstOrd = new RowListBox(u"lstOrd"_s, {4800, 1800, 1695, 2175}, m_pairs.lstOrd(), this);
    Text1 = new TextBox(u"Text1"_s, {4880, 415, 3160, 285}, this);
    // Each call links just two neighbours, so a new box needs its own link in the chain.
    setTabOrder(List1, lstReplace);
    setTabOrder(lstReplace, lstOrd);
    setTabOrder(lstOrd, Text1);
    // The casts give the braced list one element type; the boxes are pointers to different classes
    // and the loop would not compile without them.
    for (QWidget* box : {static_cast<QWidget*>(List1), static_cast<QWidget*>(lstReplace),
                         static_cast<QWidget*>(lstOrd), static_cast<QWidget*>(Text1)})
        addResetControl(box);

    addHotSpots();
    List1->setFocus();
}

// Defined here because the header only forward-declares FileChooser, and unique_ptr needs the
// complete type to destroy it.
Form1::~Form1() = default;

void Form1::addHotSpots()
{
    // Pairs a button's description with the method it runs. The label number matches the method's
    // number, so label 4 runs Label4_Click().
    struct Row
    {
        HotSpotSpec spot;
        void (Form1::*click)();
    };
    const Row rows[] = {
        {{1, {4850, 4110, 1470, 495}, u"Lägg till"_s, 1, {4800, 4110, 1530, 510}, u":/art/form1_image1.gif"_s},
         &Form1::Label1_Click},
        {{2, {4800, 900, 1470, 495}, u"Bläddra..."_s, 2, {4800, 900, 1530, 510}, u":/art/form1_image2.gif"_s},
         &Form1::Label2_Click},
        {{3, {6600, 900, 1470, 495}, u"Lägg till"_s, 3, {6590, 900, 1530, 510}, u":/art/form1_image3.gif"_s},
         &Form1::Label3_Click},
        {{4, {6610, 4110, 1470, 495}, u"Ändra"_s, 4, {6590, 4110, 1530, 510}, u":/art/form1_image4.gif"_s},
         &Form1::Label4_Click},
        {{5, {8560, 785, 375, 295}, u"Om Brisano 1.0..."_s, 5, {8575, 770, 345, 330}, u":/art/form1_image5.gif"_s},
         &Form1::Label5_Click},
        {{6, {8545, 40, 375, 300}, u"Stäng"_s, 6, {8560, 30, 360, 315}, u":/art/form1_image6.gif"_s},
         &Form1::Label6_Click},
        {{7, {8550, 415, 375, 300}, u"Minimera"_s, 7, {8560, 385, 360, 330}, u":/art/form1_image7.gif"_s},
         &Form1::Label7_Click},
        {{8, {650, 5410, 1470, 495}, u"Radera"_s, 8, {610, 5400, 1530, 510}, u":/art/form1_image8.gif"_s},
         &Form1::Label8_Click},
        {{9, {2280, 5410, 1470, 495}, u"Rensa"_s, 9, {2250, 5400, 1530, 510}, u":/art/form1_image9.gif"_s},
         &Form1::Label9_Click},
        {{10, {4825, 4680, 1470, 495}, u"Radera"_s, 10, {4800, 4680, 1530, 495}, u":/art/form1_image10.gif"_s},
         &Form1::Label10_Click},
        {{11, {6610, 4680, 1470, 495}, u"Rensa"_s, 11, {6590, 4680, 1530, 510}, u":/art/form1_image11.gif"_s},
         &Form1::Label11_Click},
        {{12, {4840, 5410, 1470, 495}, u"Avsluta"_s, 12, {4810, 5400, 1515, 525}, u":/art/form1_image12.gif"_s},
         &Form1::Label12_Click},
        {{13, {6610, 5410, 1470, 495}, u"Ersätt"_s, 13, {6590, 5400, 1530, 510}, u":/art/form1_image13.gif"_s},
         &Form1::Label13_Click},
    };
    for (const Row& row : rows)
        addHotSpot(row.spot, row.click);
}

// A null chooser is ignored, so m_commonDialog1 always has a dialog for Label2_Click() to call.
void Form1::setFileChooser(std::unique_ptr<FileChooser> chooser)
{
    if (chooser)
        m_commonDialog1 = std::move(chooser);
}

// "Lägg till" under the pair lists: the new-pair dialog.
void Form1::Label1_Click()
{
    WindowRegistry::show<Form2>();
}

// "Bläddra...": the file-open dialog, then the ".doc" rule.
void Form1::Label2_Click()
{
    // Stays empty when the user cancels. BrowseForFile() is called in that case too, and its
    // outcome sets both the remembered name and the path box.
    std::optional<std::string> chosen;
    if (const std::optional<QString> path = m_commonDialog1->chooseFile(this))
        chosen = path->toStdString();
    const brisano::BrowseOutcome outcome
        = brisano::BrowseForFile(Text1->text().toStdString(), m_commonDialog1FileName, chosen);
    m_commonDialog1FileName = outcome.rememberedName;
    Text1->setText(QString::fromStdString(outcome.text1));
}

// "Lägg till" beside the path box.
void Form1::Label3_Click()
{
    std::string text1 = Text1->text().toStdString();
    m_files.AddFileFromBox(text1);
    // The call gets the local copy of the text, so any change it makes reaches the box only
    // through this line.
    Text1->setText(QString::fromStdString(text1));
}

// "Ändra": the edit dialog, only once a pair has been selected.
void Form1::Label4_Click()
{
    if (m_pairs.EditSelectedPair())
        WindowRegistry::show<Form3>();
}

// "Om Brisano 1.0...".
void Form1::Label5_Click()
{
    WindowRegistry::show<Form4>();
}

// "Stäng".
void Form1::Label6_Click()
{
    WindowRegistry::endProgram();
}

// "Minimera".
void Form1::Label7_Click()
{
    minimize();
}

// "Radera" under the file list.
void Form1::Label8_Click()
{
    m_files.RemoveSelectedFile();
}

// "Rensa" under the file list.
void Form1::Label9_Click()
{
    m_files.ClearFiles();
}

// "Radera" under the pair lists.
void Form1::Label10_Click()
{
    m_pairs.RemoveSelectedPair();
}

// "Rensa" under the pair lists.
void Form1::Label11_Click()
{
    m_pairs.ClearPairs();
}

// "Avsluta".
void Form1::Label12_Click()
{
    WindowRegistry::endProgram();
}

// "Ersätt": the run, then the notice, which also tells how many files could
// not be changed.
void Form1::Label13_Click()
{
    // The pacer lets the windows repaint during the run; nothing it lets
    // through may start a second run inside this one.
    if (m_running)
        return;
    m_running = true;
    // Marks from an earlier run would otherwise stay beside the new ones.
    List1->clearMarks();
    std::vector<brisano::RowReport> reports;
    {
        // The block ends the pacer's life before m_running is cleared, so the guard covers the
        // whole time it exists.
        RunPacer pacer;
        reports = brisano::RunReplacement(m_files, m_pairs, &pacer);
    }
    // Must come before the close() below: with the flag still set, closeEvent() would ignore that
    // close as well.
    m_running = false;

    showFailures(reports);
    // Set by closeEvent() when a close arrived during the run. The window then goes without
    // showing the notice.
    if (m_closeWhenRunEnds) {
        close();
        return;
    }
    // Uses the same test as showFailures(), so the count agrees with the marks: five reports with
    // two left untouched give 2.
    int failed = 0;
    for (const brisano::RowReport& report : reports) {
        if (brisano::leftUntouched(report.outcome))
            ++failed;
    }
    WindowRegistry::show<Form5>()->setFailedCount(failed);
}

// Marks by the row number stored in the report, not by its position in the vector, and skips the
// files that were changed.
void Form1::showFailures(const std::vector<brisano::RowReport>& reports)
{
    for (const brisano::RowReport& report : reports) {
        if (brisano::leftUntouched(report.outcome))
            List1->markRow(report.row, RunFailureText::reason(report));
    }
}

// Ignoring the event keeps the window, and the lists the run is working on, alive until
// RunReplacement() returns; Label13_Click() then calls close() again.
void Form1::closeEvent(QCloseEvent* event)
{
    // A close the system sends while a run works waits for the run's end.
    if (m_running) {
        m_closeWhenRunEnds = true;
        event->ignore();
        return;
    }
    SkinnedWindow::closeEvent(event);
}
