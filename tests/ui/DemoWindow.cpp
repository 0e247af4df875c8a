#include "DemoWindow.h"

#include "DemoPictures.h"
#include "DemoTables.h"
#include "WindowRegistry.h"

#include <QLineEdit>
#include <QListWidget>

#include <cstdio>

namespace {

SkinSpec withPicture(const DemoTable& table)
{
    SkinSpec skin = table.skin;
    skin.background = DemoPictures::background(table.kind);
    return skin;
}

} // namespace

DemoWindow::DemoWindow(const QString& kind)
    : SkinnedWindow(withPicture(DemoTables::of(kind)))
{
    const DemoTable& table = DemoTables::of(kind);
    for (HotSpotSpec spot : table.spots) {
        spot.picture = DemoPictures::hoverImage(kind, spot.image);
        const int label = spot.label;
        connect(addHotSpot(spot), &HotSpot::clicked, this, [this, kind, label] {
            std::printf("clicked %s Label%d\n", qPrintable(kind), label);
            std::fflush(stdout);
            emit hotSpotClicked(label);
        });
    }
    for (const DemoControl& control : table.resetControls) {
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
    connect(hotSpot(1), &HotSpot::clicked, this, &DemoMain::openPair);
    connect(hotSpot(5), &HotSpot::clicked, this, &DemoMain::showAbout);
    connect(hotSpot(6), &HotSpot::clicked, this, &DemoMain::quitProgram);
    connect(hotSpot(7), &HotSpot::clicked, this, &DemoMain::minimizeWindow);
    connect(hotSpot(12), &HotSpot::clicked, this, &DemoMain::quitProgram);
    connect(hotSpot(13), &HotSpot::clicked, this, &DemoMain::showNotice);
}

void DemoMain::openPair() { WindowRegistry::show<DemoPair>(); }
void DemoMain::showAbout() { WindowRegistry::show<DemoAbout>(); }
void DemoMain::minimizeWindow() { minimize(); }
void DemoMain::quitProgram() { WindowRegistry::endProgram(); }
void DemoMain::showNotice() { WindowRegistry::show<DemoNotice>(); }

DemoPair::DemoPair()
    : DemoWindow(QStringLiteral("pair"))
{
    connect(hotSpot(2), &HotSpot::clicked, this, &DemoPair::cancel);
    connect(hotSpot(3), &HotSpot::clicked, this, &DemoPair::closeDialog);
    connect(hotSpot(4), &HotSpot::clicked, this, &DemoPair::showAbout);
}

void DemoPair::cancel() { close(); }
void DemoPair::closeDialog() { close(); }
void DemoPair::showAbout() { WindowRegistry::show<DemoAbout>(); }

DemoAbout::DemoAbout()
    : DemoWindow(QStringLiteral("about"))
{
    connect(hotSpot(3), &HotSpot::clicked, this, &DemoAbout::closeWindow);
    connect(hotSpot(4), &HotSpot::clicked, this, &DemoAbout::confirm);
}

void DemoAbout::closeWindow() { close(); }
void DemoAbout::confirm() { close(); }

DemoNotice::DemoNotice()
    : DemoWindow(QStringLiteral("notice"))
{
    connect(hotSpot(4), &HotSpot::clicked, this, &DemoNotice::confirm);
}

void DemoNotice::confirm() { close(); }
