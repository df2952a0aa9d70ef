// The exercise window: seven typing exercises, the check that marks and grades them,
// the reset, and the menu command that opens the About window.
#pragma once

#include <QMainWindow>

#include <cstdint>
#include <memory>
#include <vector>

namespace Ui {
class TForm1;
}

class TForm1 : public QMainWindow
{
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

public slots:
    void Button1Click();
    void Button2Click();
    void MenuItem1Click();

private:
    struct Exercise;

    // The controls as the layout names them (resources/unit1.ui).
    std::unique_ptr<Ui::TForm1> ui;
    // The seven exercises, each with its controls and its right answer (unit1.cpp).
    std::vector<Exercise> exercises;
};

extern TForm1 *Form1;

// Correct answers found by the last check; only the check reads it.
extern std::int32_t K;
