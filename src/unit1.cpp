// The check compares each answer exactly with its expected text: no trimming, no case
// folding, no normalisation. The answers of exercises 3, 4 and 5 are never shown.
#include "unit1.h"

#include "toolkit/accessibility.h"
#include "toolkit/colors.h"
#include "toolkit/design.h"
#include "toolkit/modal.h"
#include "unit2.h"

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
    canvas.pen.color = clInfoBk();
    canvas.brush.color = clInfoBk();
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
{
    setupUi(this);
    // A field carries the sample it works from, which a screen reader reads with it.
    Edit1->setAccessibleDescription(Label2->text());
    Edit2->setAccessibleDescription(Label4->text());
    Edit3->setAccessibleDescription(Label7->text());
    Edit4->setAccessibleDescription(Label9->text());
    Edit5->setAccessibleDescription(Label11->text());
    applyDesign(this);
}

void TForm1::Button1Click()
{
    K = 0;
    for (TImage *image : {Image1, Image2, Image3, Image4, Image5, Image6, Image7})
        blank(image);

    QList<int> wrong;
    judge(Edit1->text(), Label2->text(), Image1, 1, wrong);
    judge(Edit2->text(), Label4->text(), Image2, 2, wrong);
    judge(Edit6->text(), Answer3, Image3, 3, wrong);
    judge(Edit3->text(), Answer4, Image4, 4, wrong);
    judge(Edit4->text(), Label9->text(), Image5, 6, wrong);
    judge(Edit5->text(), Label11->text(), Image6, 7, wrong);
    judge(Edit7->text(), Answer5, Image7, 5, wrong);

    Label13->setText(gradeMessage(K));
    announce(this, checkAnnouncement(Label13->text(), wrong));
}

void TForm1::Button2Click()
{
    K = 0;
    for (TImage *image : {Image1, Image2, Image3, Image4, Image5, Image6, Image7})
        blank(image);
    for (QLineEdit *edit : {Edit1, Edit2, Edit3, Edit4, Edit5})
        edit->clear();
    Edit6->setText(Edit6Start);
    Edit7->setText(Edit7Start);
    // Show the start of the long sentences, as when the window opened.
    Edit6->setCursorPosition(0);
    Edit7->setCursorPosition(0);
    // setText, unlike clear(), tells screen readers that the line is empty now.
    Label13->setText(QString());
    announce(this, QStringLiteral("Задания снова как в начале."));
}

void TForm1::MenuItem1Click()
{
    showModal(Form2);
}
