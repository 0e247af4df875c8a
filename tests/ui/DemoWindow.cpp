/*
 * Builds the demonstration windows from their tables. DemoWindow passes a skin with picture paths
 * to SkinnedWindow, then makes each hot-spot print and signal its clicks and creates the boxes;
 * the derived classes tie hot-spot names to their commands with onClick. DemoPictures::writeTo has
 * to run before a window is made, since the paths point into its folder.
 */
#include "DemoWindow.h"

#include "DemoPictures.h"
#include "DemoTables.h"
#include "gui/skin/WindowRegistry.h"

#include <QLineEdit>
#include <QListWidget>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

SkinSpec withPictures(const DemoTable& table)
{
    // A copy, because the table is shared and must keep its empty paths.
    SkinSpec skin = table.skin;
    skin.background = DemoPictures::background(table.kind);
    for (HotSpotSpec& spot : skin.hotSpots)
        spot.picture = DemoPictures::hoverImage(table.kind, spot.hoverImage);
    return skin;
}

} // namespace

DemoWindow::DemoWindow(const QString& kind)
    : SkinnedWindow(withPictures(DemoTables::of(kind)))
{
    const DemoTable& table = DemoTables::of(kind);
    for (const HotSpotSpec& spot : table.skin.hotSpots) {
        // kind is copied into the lambda: the constructor's argument may be a temporary, as in
        // DemoMain, and is gone when a click comes.
        connect(hotSpot(spot.name), &HotSpot::clicked, this, [this, kind, name = spot.name] {
            std::printf("clicked %s %s\n", qPrintable(kind), qPrintable(name));
            // Output to a pipe is buffered, so without the flush a reading program would get the
            // line late.
            std::fflush(stdout);
            emit hotSpotClicked(name);
        });
    }
    for (const DemoControl& control : table.resetControls) {
        // The cast gives both branches of the conditional a common type; the window, as parent,
        // owns the box.
        QWidget* box = control.list ? static_cast<QWidget*>(new QListWidget(this)) : new QLineEdit(this);
        box->setObjectName(control.name);
        box->setGeometry(Twips::toPixels(control.rect));
        if (auto* list = qobject_cast<QListWidget*>(box)) {
            list->setFrameShape(QFrame::Box);
            for (int row = 1; row <= 30; ++row)
                list->addItem(QStringLiteral("rad %1 – åäö").arg(row));
        } else {
            static_cast<QLineEdit*>(box)->setFrame(false);
        }
        addResetControl(box);
    }
}

DemoMain::DemoMain()
    : DemoWindow(QStringLiteral("main"))
{
    // Hot-spots left out here, such as editPairButton, still print and signal their clicks through
    // DemoWindow.
    onClick(u"addPairButton"_s, &DemoMain::openPair);
    onClick(u"aboutButton"_s, &DemoMain::showAbout);
    onClick(u"closeButton"_s, &DemoMain::quitProgram);
    onClick(u"minimizeButton"_s, &DemoMain::minimizeWindow);
    onClick(u"quitButton"_s, &DemoMain::quitProgram);
    onClick(u"replaceButton"_s, &DemoMain::showNotice);
}

void DemoMain::openPair() { WindowRegistry::show<DemoPair>(); }
void DemoMain::showAbout() { WindowRegistry::show<DemoAbout>(); }
void DemoMain::minimizeWindow() { minimize(); }
void DemoMain::quitProgram() { WindowRegistry::endProgram(); }
void DemoMain::showNotice() { WindowRegistry::show<DemoNotice>(); }

DemoPair::DemoPair()
    : DemoWindow(QStringLiteral("pair"))
{
    onClick(u"cancelButton"_s, &DemoPair::cancel);
    onClick(u"closeButton"_s, &DemoPair::closeDialog);
    onClick(u"aboutButton"_s, &DemoPair::showAbout);
}

void DemoPair::cancel() { close(); }
void DemoPair::closeDialog() { close(); }
void DemoPair::showAbout() { WindowRegistry::show<DemoAbout>(); }

DemoAbout::DemoAbout()
    : DemoWindow(QStringLiteral("about"))
{
    onClick(u"closeButton"_s, &DemoAbout::closeWindow);
    onClick(u"okButton"_s, &DemoAbout::confirm);
}

void DemoAbout::closeWindow() { close(); }
void DemoAbout::confirm() { close(); }

DemoNotice::DemoNotice()
    : DemoWindow(QStringLiteral("notice"))
{
    onClick(u"okButton"_s, &DemoNotice::confirm);
}

void DemoNotice::confirm() { close(); }
