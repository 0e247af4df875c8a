#pragma once

#include "SkinnedWindow.h"

// A window built on the layer from one of the demonstration tables. Every
// click is printed ("clicked main Label4") and announced by a signal.
class DemoWindow : public SkinnedWindow
{
    Q_OBJECT

public:
    explicit DemoWindow(const QString& kind);

signals:
    void hotSpotClicked(int label);
};

// Distinct kinds, so that the registry holds one of each.
class DemoMain : public DemoWindow
{
    Q_OBJECT
public:
    DemoMain();
    void Label1_Click();
    void Label5_Click();
    void Label7_Click();
    void Label12_Click();
    void Label13_Click();
};

class DemoPair : public DemoWindow
{
    Q_OBJECT
public:
    DemoPair();
    void Label2_Click();
    void Label3_Click();
    void Label4_Click();
};

class DemoAbout : public DemoWindow
{
    Q_OBJECT
public:
    DemoAbout();
    void Label3_Click();
    void Label4_Click();
};

class DemoNotice : public DemoWindow
{
    Q_OBJECT
public:
    DemoNotice();
    void Label4_Click();
};
