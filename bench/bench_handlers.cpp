// Benchmarks of the check and the reset on a window whose seven fields hold answers.
// Run by hand (bench/run, bench/README.md); median of several runs: bench_handlers -median 9
//
// The reset empties the fields it measures on, so its benchmark fills them again in every
// iteration; "fill" measures that filling alone, to be taken off.
#include "support.h"
#include "unit1.h"

#include <QLineEdit>
#include <QtTest>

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
        m_fields[i] = fieldOf(m_form, i + 1);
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
        QString answer = exercises.at(i).answer;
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
    QBENCHMARK
    {
        m_form->Button1Click();
    }
    QCOMPARE(K, right ? 7 : 0);
}

void BenchHandlers::reset()
{
    QBENCHMARK
    {
        fillFields(true);
        m_form->Button2Click();
    }
    QCOMPARE(m_fields[0]->text(), QString());
}

void BenchHandlers::fill()
{
    // A field given the text it holds skips all work, so the texts alternate.
    bool right = false;
    QBENCHMARK
    {
        right = !right;
        fillFields(right);
    }
    QVERIFY(m_fields[0]->text() == exercises.at(0).answer
            || m_fields[0]->text().endsWith(QLatin1Char('#')));
}

NABORIUM_TEST_MAIN(BenchHandlers)
#include "bench_handlers.moc"
