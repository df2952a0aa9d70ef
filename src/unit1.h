// The exercise window: seven typing exercises, the check that marks and grades them,
// the reset, and the menu command that opens the About window.
#pragma once

#include "ui_unit1.h"

#include <QMainWindow>

#include <cstdint>

class TForm1 : public QMainWindow, private Ui::TForm1
{
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);

public slots:
    void Button1Click();
    void Button2Click();
    void MenuItem1Click();
};

extern TForm1 *Form1;

// Correct answers found by the last check; only the check reads it.
extern std::int32_t K;
