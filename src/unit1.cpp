// The check compares each answer exactly with its expected text: no trimming, no case
// folding, no normalisation. The answers of exercises 3, 4 and 5 are never shown.
#include "unit1.h"

#include "toolkit/accessibility.h"
#include "toolkit/colors.h"
#include "toolkit/design.h"
#include "toolkit/modal.h"
#include "unit2.h"

#include "ui_unit1.h"

#include <algorithm>

TForm1 *Form1 = nullptr;
std::int32_t K = 0;

namespace {

const QString Edit6Start = QStringLiteral(
    "Наступлило утро. Прассснулся кот мурзик и началл умываться. "
    "Потом он сталл прасить у машеньки малако.");
const QString Edit7Start = QStringLiteral(
    "Самые длинные реки россии: обь, енисей, лена, амур, волга, дон. "
    "Самые большие озера россии: байкал, онежское, чудское.");

const QString Answer3 = QStringLiteral(
    "Наступило утро. Проснулся кот Мурзик и начал умываться. "
    "Потом он стал просить у Машеньки молоко.");
const QString Answer4 = QStringLiteral("27+83-5*4=90");
const QString Answer5 = QStringLiteral(
    "Самые длинные реки России: Обь, Енисей, Лена, Амур, Волга, Дон. "
    "Самые большие озера России: Байкал, Онежское, Чудское.");

QString gradeMessage(std::int32_t correct)
{
    if (correct >= 7)
        return QStringLiteral("Молодец! Ты выполнил все задания. Оценка - 5");
    if (correct >= 5)
        return QStringLiteral("Хорошо! Ты почти справился с заданиями. Оценка - 4");
    if (correct >= 3)
        return QStringLiteral("Ты выполнил только половину заданий. Оценка - 3. Попробуй еще");
    return QStringLiteral("Ты не выполнил задания. Попробуй еще");
}

// Each mark operation also tells screen readers what the area now shows: a mark is named
// by its exercise ("Задание N", as the layout names it) and, after a check, its verdict,
// so that wherever it is read it says it, and never reads like its field. The blank
// leaves the 3-pixel pen that the check mark and the cross draw with.
void sayVerdict(TImage *image, const QString &verdict)
{
    const QString exercise = image->accessibleName().section(u':', 0, 0);
    image->setAccessibleName(verdict.isEmpty() ? exercise : exercise + QStringLiteral(": ") + verdict);
}

void blank(TImage *image)
{
    TCanvas &canvas = image->canvas();
    canvas.pen.color = TColor::InfoBk;
    canvas.brush.color = TColor::InfoBk;
    canvas.rectangle(0, 0, 26, 26);
    canvas.pen.width = 3;
    sayVerdict(image, QString());
}

void drawCheckMark(TImage *image)
{
    TCanvas &canvas = image->canvas();
    canvas.pen.color = clGreen;
    canvas.moveTo(5, 5);
    canvas.lineTo(13, 26);
    canvas.lineTo(26, 0);
    sayVerdict(image, QStringLiteral("верно"));
}

void drawCross(TImage *image)
{
    TCanvas &canvas = image->canvas();
    canvas.pen.color = clRed;
    canvas.moveTo(0, 0);
    canvas.lineTo(26, 26);
    canvas.moveTo(26, 0);
    canvas.lineTo(0, 26);
    sayVerdict(image, QStringLiteral("неверно"));
}

// Adds a wrong answer's exercise, by its number on screen, to wrong.
void judge(const QString &answer, const QString &expected, TImage *mark, int exercise,
           QList<int> &wrong)
{
    if (answer == expected) {
        drawCheckMark(mark);
        ++K;
    } else {
        drawCross(mark);
        wrong.append(exercise);
    }
}

// What a screen reader says after a check: the result line, then the wrong exercises by
// the numbers the pupil sees.
QString checkAnnouncement(const QString &message, QList<int> wrong)
{
    QString text = message + u'.';
    if (wrong.isEmpty())
        return text;
    std::sort(wrong.begin(), wrong.end());
    QStringList numbers;
    for (int exercise : wrong)
        numbers.append(QString::number(exercise));
    text += wrong.size() == 1 ? QStringLiteral(" Неверно: задание ") : QStringLiteral(" Неверно: задания ");
    return text + numbers.join(QStringLiteral(", ")) + u'.';
}

} // namespace

TForm1::TForm1(QWidget *parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::TForm1>())
{
    ui->setupUi(this);
    // A field carries the sample it works from, which a screen reader reads with it.
    ui->Edit1->setAccessibleDescription(ui->Label2->text());
    ui->Edit2->setAccessibleDescription(ui->Label4->text());
    ui->Edit3->setAccessibleDescription(ui->Label7->text());
    ui->Edit4->setAccessibleDescription(ui->Label9->text());
    ui->Edit5->setAccessibleDescription(ui->Label11->text());
    applyDesign(this);
}

TForm1::~TForm1() = default;

void TForm1::Button1Click()
{
    K = 0;
    for (TImage *image : {ui->Image1, ui->Image2, ui->Image3, ui->Image4, ui->Image5, ui->Image6,
                          ui->Image7})
        blank(image);

    QList<int> wrong;
    judge(ui->Edit1->text(), ui->Label2->text(), ui->Image1, 1, wrong);
    judge(ui->Edit2->text(), ui->Label4->text(), ui->Image2, 2, wrong);
    judge(ui->Edit6->text(), Answer3, ui->Image3, 3, wrong);
    judge(ui->Edit3->text(), Answer4, ui->Image4, 4, wrong);
    judge(ui->Edit4->text(), ui->Label9->text(), ui->Image5, 6, wrong);
    judge(ui->Edit5->text(), ui->Label11->text(), ui->Image6, 7, wrong);
    judge(ui->Edit7->text(), Answer5, ui->Image7, 5, wrong);

    ui->Label13->setText(gradeMessage(K));
    announce(this, checkAnnouncement(ui->Label13->text(), wrong));
}

void TForm1::Button2Click()
{
    K = 0;
    for (TImage *image : {ui->Image1, ui->Image2, ui->Image3, ui->Image4, ui->Image5, ui->Image6,
                          ui->Image7})
        blank(image);
    for (QLineEdit *edit : {ui->Edit1, ui->Edit2, ui->Edit3, ui->Edit4, ui->Edit5})
        edit->clear();
    ui->Edit6->setText(Edit6Start);
    ui->Edit7->setText(Edit7Start);
    // Show the start of the long sentences, as when the window opened.
    ui->Edit6->setCursorPosition(0);
    ui->Edit7->setCursorPosition(0);
    // setText, unlike clear(), tells screen readers that the line is empty now.
    ui->Label13->setText(QString());
    announce(this, QStringLiteral("Задания снова как в начале."));
}

void TForm1::MenuItem1Click()
{
    showModal(Form2);
}
