// The About window: the program's name, a keyboard picture, the author and what the
// program is for. Everything in it comes from its layout; it has no handlers.
#pragma once

#include "ui_unit2.h"

#include <QWidget>

class TForm2 : public QWidget, private Ui::TForm2
{
    Q_OBJECT

public:
    explicit TForm2(QWidget *parent = nullptr);
};

extern TForm2 *Form2;
