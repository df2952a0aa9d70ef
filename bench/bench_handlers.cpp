// Benchmarks of the check and the reset on a window whose seven fields hold answers.
// Run by hand (see the README); median of several runs: bench_handlers -median 9
//
// The reset empties the fields it measures on, so its benchmark fills them again in every
// iteration; "fill" measures that filling alone, to be taken off.
#include "unit1.h"

#include <QLineEdit>
#include <QtTest>

namespace {

// The seven right answers in on-screen exercise order, with the fields that take them.
const char *const fields[] = {"Edit1", "Edit2", "Edit6", "Edit3", "Edit7", "Edit4", "Edit5"};
const QString answers[] = {
    QStringLiteral("Без труда не выловишь и рыбку из пруда."),
    QStringLiteral("No bees, no honey; no work, no money."),
    QStringLiteral("Наступило утро. Проснулся кот Мурзик и начал умываться. "
                   "Потом он стал просить у Машеньки молоко."),
    QStringLiteral("27+83-5*4=90"),
    QStringLiteral("Самые длинные реки России: Обь, Енисей, Лена, Амур, Волга, Дон. "
                   "Самые большие озера России: Байкал, Онежское, Чудское."),
    QStringLiteral("(12,5+45,5)*45/10*25%=65,25"),
    QStringLiteral("A sound mind in a sound body. (В здоровом теле - здоровый дух)"),
};

} // namespace

class BenchHandlers : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void check_data();
    void check();
    void reset();
    void fill();

private:
    // Right answers, or each answer with its last character changed: a mismatch found
    // only at the end of the text.
    void fillFields(bool right);

    TForm1 *m_form = nullptr;
    QLineEdit *m_fields[7] = {};
};

void BenchHandlers::init()
{
    m_form = new TForm1;
    for (int i = 0; i < 7; ++i)
        m_fields[i] = m_form->findChild<QLineEdit *>(QLatin1String(fields[i]));
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
}

void BenchHandlers::cleanup()
{
    delete m_form;
    m_form = nullptr;
}

void BenchHandlers::fillFields(bool right)
{
    for (int i = 0; i < 7; ++i) {
        QString answer = answers[i];
        if (!right)
            answer.back() = QLatin1Char('#');
        m_fields[i]->setText(answer);
    }
}

void BenchHandlers::check_data()
{
    QTest::addColumn<bool>("right");
    QTest::newRow("right") << true;
    QTest::newRow("wrong at end") << false;
}

void BenchHandlers::check()
{
    QFETCH(bool, right);
    fillFields(right);
    QBENCHMARK {
        m_form->Button1Click();
    }
    QCOMPARE(K, right ? 7 : 0);
}

void BenchHandlers::reset()
{
    QBENCHMARK {
        fillFields(true);
        m_form->Button2Click();
    }
    QCOMPARE(m_fields[0]->text(), QString());
}

void BenchHandlers::fill()
{
    // A field given the text it holds skips all work, so the texts alternate.
    bool right = false;
    QBENCHMARK {
        right = !right;
        fillFields(right);
    }
    QVERIFY(m_fields[0]->text() == answers[0] || m_fields[0]->text().endsWith(QLatin1Char('#')));
}

QTEST_MAIN(BenchHandlers)
#include "bench_handlers.moc"
