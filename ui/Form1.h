#pragma once

#include "SkinnedWindow.h"

#include "core/FileList.h"
#include "core/PairList.h"
#include "core/RowReport.h"

#include <memory>
#include <string>
#include <vector>

class FileChooser;
class RowListBox;
class TextBox;

// The main window: the pair lists, the file list, the path box and every
// command of the program.
class Form1 : public SkinnedWindow
{
    Q_OBJECT

public:
    Form1();
    ~Form1() override;

    // The lists live here for the life of the program; the dialogs reach
    // them through the open main window.
    brisano::PairList& pairs() { return m_pairs; }
    brisano::FileList& files() { return m_files; }

    // Puts another file-open dialog behind "Bläddra..." (tests use a stand-in).
    void setFileChooser(std::unique_ptr<FileChooser> chooser);

    void Label1_Click();
    void Label2_Click();
    void Label3_Click();
    void Label4_Click();
    void Label5_Click();
    void Label6_Click();
    void Label7_Click();
    void Label8_Click();
    void Label9_Click();
    void Label10_Click();
    void Label11_Click();
    void Label12_Click();
    void Label13_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void addHotSpots();
    void showFailures(const std::vector<brisano::RowReport>& reports);

    // The lists come first: the boxes below listen to them.
    brisano::PairList m_pairs;
    brisano::FileList m_files;

    RowListBox* List1 = nullptr;
    RowListBox* lstReplace = nullptr;
    RowListBox* lstOrd = nullptr;
    TextBox* Text1 = nullptr;

    // CommonDialog1: the dialog and the name it keeps for the life of the window.
    std::unique_ptr<FileChooser> m_commonDialog1;
    std::string m_commonDialog1FileName;

    bool m_running = false;
    bool m_closeWhenRunEnds = false;
};
