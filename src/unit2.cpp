// The author's lines are settings of the build (see CMakeLists.txt).
#include "unit2.h"

#include "toolkit/design.h"

#include "ui_unit2.h"

TForm2 *Form2 = nullptr;

TForm2::TForm2(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TForm2>())
{
    ui->setupUi(this);
    // Layouts cannot keep a carriage return, so the lines are joined here.
    ui->Label3->setText(
            QStringList{QStringLiteral("Автор"), u' ' + QStringLiteral(NABORIUM_AUTHOR_NAME),
                        QStringLiteral(NABORIUM_AUTHOR_EMAIL), QStringLiteral(NABORIUM_AUTHOR_URL)}
                    .join(QStringLiteral("\r\n")));
    applyDesign(this, "unit2.ui");
}

TForm2::~TForm2() = default;
