// The check compares each answer exactly with its expected text: no trimming, no case
// folding, no normalisation. The answers of exercises 3, 4 and 5 are never shown.
#include "unit1.h"

#include "toolkit/announcement.h"
#include "toolkit/colors.h"
#include "toolkit/design.h"
#include "toolkit/modal.h"
#include "unit2.h"

#include "ui_unit1.h"

#include <algorithm>

TForm1 *Form1 = nullptr;
std::int32_t K = 0;

namespace {

const QString Answer3 = QStringLiteral("Наступило утро. Проснулся кот Мурзик и начал умываться. "
                                       "Потом он стал просить у Машеньки молоко.");
const QString Answer4 = QStringLiteral("27+83-5*4=90");
const QString Answer5 =
        QStringLiteral("Самые длинные реки России: Обь, Енисей, Лена, Амур, Волга, Дон. "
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
    image->setAccessibleName(verdict.isEmpty() ? exercise
                                               : exercise + QStringLiteral(": ") + verdict);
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
    text += wrong.size() == 1 ? QStringLiteral(" Неверно: задание ")
                              : QStringLiteral(" Неверно: задания ");
    return text + numbers.join(QStringLiteral(", ")) + u'.';
}

} // namespace

// One exercise as the window shows it. The check judges them in the table's order, which is
// also the order of the mark areas' names; the fields' names follow neither.
struct TForm1::Exercise
{
    int number; // on screen, in the instruction's text
    QLineEdit *field;
    TImage *mark;
    // The text the field works from, read to a screen reader with the field.
    QLabel *sample;
    // The right answer where no label shows it; otherwise it is the sample's current text.
    QString answer;
    // What the field holds at start, and again after a reset: the layout's text.
    QString start;

    QString expected() const { return answer.isNull() ? sample->text() : answer; }
};

TForm1::TForm1(QWidget *parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::TForm1>())
{
    ui->setupUi(this);
    exercises = {
            {1, ui->Edit1, ui->Image1, ui->Label2, {}, {}},
            {2, ui->Edit2, ui->Image2, ui->Label4, {}, {}},
            {3, ui->Edit6, ui->Image3, nullptr, Answer3, {}},
            {4, ui->Edit3, ui->Image4, ui->Label7, Answer4, {}},
            {6, ui->Edit4, ui->Image5, ui->Label9, {}, {}},
            {7, ui->Edit5, ui->Image6, ui->Label11, {}, {}},
            {5, ui->Edit7, ui->Image7, nullptr, Answer5, {}},
    };
    for (Exercise &exercise : exercises) {
        exercise.start = exercise.field->text();
        if (exercise.sample)
            exercise.field->setAccessibleDescription(exercise.sample->text());
    }
    applyDesign(this, "unit1.ui");
}

TForm1::~TForm1() = default;

void TForm1::Button1Click()
{
    K = 0;
    for (const Exercise &exercise : exercises)
        blank(exercise.mark);

    QList<int> wrong;
    for (const Exercise &exercise : exercises) {
        if (exercise.field->text() == exercise.expected()) {
            drawCheckMark(exercise.mark);
            ++K;
        } else {
            drawCross(exercise.mark);
            wrong.append(exercise.number);
        }
    }

    ui->Label13->setText(gradeMessage(K));
    announce(this, checkAnnouncement(ui->Label13->text(), wrong));
}

void TForm1::Button2Click()
{
    K = 0;
    for (const Exercise &exercise : exercises)
        blank(exercise.mark);
    // The empty fields first, then the prefilled ones: in the table's order, Edit1 to Edit7.
    for (const Exercise &exercise : exercises) {
        if (exercise.start.isEmpty())
            exercise.field->clear();
    }
    for (const Exercise &exercise : exercises) {
        if (!exercise.start.isEmpty())
            exercise.field->setText(exercise.start);
    }
    // Show the start of the long sentences, as when the window opened.
    for (const Exercise &exercise : exercises) {
        if (!exercise.start.isEmpty())
            exercise.field->setCursorPosition(0);
    }
    // setText, unlike clear(), tells screen readers that the line is empty now.
    ui->Label13->setText(QString());
    announce(this, QStringLiteral("Задания снова как в начале."));
}

void TForm1::MenuItem1Click()
{
    showModal(Form2);
}
