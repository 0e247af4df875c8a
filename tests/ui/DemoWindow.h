#pragma once

#include "gui/skin/SkinnedWindow.h"

// A window built on the layer from one of the demonstration tables. Every
// click is printed ("clicked main editPairButton") and announced by a signal.
class DemoWindow : public SkinnedWindow
{
    Q_OBJECT

public:
    explicit DemoWindow(const QString& kind);

signals:
    void hotSpotClicked(const QString& name);
};

// Distinct kinds, so that the registry holds one of each.
class DemoMain : public DemoWindow
{
    Q_OBJECT
public:
    DemoMain();
    void openPair();
    void showAbout();
    void minimizeWindow();
    void quitProgram();
    void showNotice();
};

class DemoPair : public DemoWindow
{
    Q_OBJECT
public:
    DemoPair();
    void cancel();
    void closeDialog();
    void showAbout();
};

class DemoAbout : public DemoWindow
{
    Q_OBJECT
public:
    DemoAbout();
    void closeWindow();
    void confirm();
};

class DemoNotice : public DemoWindow
{
    Q_OBJECT
public:
    DemoNotice();
    void confirm();
};
