// The About window: the program's name, a keyboard picture, the author and what the
// program is for. Everything in it comes from its layout; it has no handlers.
#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class TForm2;
}

class TForm2 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm2(QWidget *parent = nullptr);
    ~TForm2() override;

private:
    // The controls as the layout names them (resources/unit2.ui).
    std::unique_ptr<Ui::TForm2> ui;
};

extern TForm2 *Form2;
