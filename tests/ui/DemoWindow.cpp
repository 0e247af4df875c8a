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
    connect(hotSpot(1), &HotSpot::clicked, this, &DemoMain::Label1_Click);
    connect(hotSpot(5), &HotSpot::clicked, this, &DemoMain::Label5_Click);
    connect(hotSpot(6), &HotSpot::clicked, this, &DemoMain::Label12_Click);
    connect(hotSpot(7), &HotSpot::clicked, this, &DemoMain::Label7_Click);
    connect(hotSpot(12), &HotSpot::clicked, this, &DemoMain::Label12_Click);
    connect(hotSpot(13), &HotSpot::clicked, this, &DemoMain::Label13_Click);
}

void DemoMain::Label1_Click() { WindowRegistry::show<DemoPair>(); }
void DemoMain::Label5_Click() { WindowRegistry::show<DemoAbout>(); }
void DemoMain::Label7_Click() { minimize(); }
void DemoMain::Label12_Click() { WindowRegistry::endProgram(); }
void DemoMain::Label13_Click() { WindowRegistry::show<DemoNotice>(); }

DemoPair::DemoPair()
    : DemoWindow(QStringLiteral("pair"))
{
    connect(hotSpot(2), &HotSpot::clicked, this, &DemoPair::Label2_Click);
    connect(hotSpot(3), &HotSpot::clicked, this, &DemoPair::Label3_Click);
    connect(hotSpot(4), &HotSpot::clicked, this, &DemoPair::Label4_Click);
}

void DemoPair::Label2_Click() { close(); }
void DemoPair::Label3_Click() { close(); }
void DemoPair::Label4_Click() { WindowRegistry::show<DemoAbout>(); }

DemoAbout::DemoAbout()
    : DemoWindow(QStringLiteral("about"))
{
    connect(hotSpot(3), &HotSpot::clicked, this, &DemoAbout::Label3_Click);
    connect(hotSpot(4), &HotSpot::clicked, this, &DemoAbout::Label4_Click);
}

void DemoAbout::Label3_Click() { close(); }
void DemoAbout::Label4_Click() { close(); }

DemoNotice::DemoNotice()
    : DemoWindow(QStringLiteral("notice"))
{
    connect(hotSpot(4), &HotSpot::clicked, this, &DemoNotice::Label4_Click);
}

void DemoNotice::Label4_Click() { close(); }
