// Bad input through the real fields: huge, multi-line and unusual texts pasted or typed,
// then the check; and thousands of checks and resets without the memory growing.
//
// A single-line field keeps a pasted text whole, line breaks included (Qt's line edit
// shows them as spaces); the check then judges that text like any other. Typed control
// characters never reach the field: the line edit takes only printable keys. The fields
// have no length limit: the layout lifts the line edit's default of 32767 characters.
#include "support.h"
#include "unit1.h"

#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <unistd.h>

#include <cstdio>

namespace {

// Feeds unusual texts to the form's own fields through the clipboard or key events, runs the
// check, and compares the text kept and the seven marks with what is expected. Many rows start
// from the right answers named here and change as little as one character, so they show that the
// comparison forgives nothing. Index 0 belongs to exercise 1, and so on up to 6 for exercise 7. A
// last test repeats check and reset thousands of times in one window and compares the process's
// resident memory early on and at the end.
const QString &Right1 = exercises[0].answer;
const QString &Right2 = exercises[1].answer;
const QString &Right3 = exercises[2].answer;
const QString &Right4 = exercises[3].answer;
const QString &Right5 = exercises[4].answer;
const QString &Right6 = exercises[5].answer;
const QString &Right7 = exercises[6].answer;

// Turns a field's name into a zero-based index, which is also its place in the marks string: Edit6
// goes with Right3, so it gives 2, and a right answer there reads xxvxxxx. An unknown name ends
// the program rather than marking a wrong place.
int exerciseOf(const QString &field)
{
    for (int i = 0; i < 7; ++i)
        if (field == exercises[i].field)
            return i;
    qFatal("no exercise for %s", qPrintable(field));
}

// 1 MiB of UTF-16 text made of the right answer repeated: only its start matches.
QString mebibyteOf(const QString &answer)
{
    QString text;
    // The limit counts QChars, 1,048,576 of them at two bytes each. A 37-character answer is added
    // 28,340 times to reach 1,048,580, and truncate() drops the last 4. The answer must not be
    // empty, or the loop would never end.
    while (text.size() < (1 << 20))
        text += answer;
    text.truncate(1 << 20);
    return text;
}

// Reads the first two numbers of Linux's /proc/self/statm, total and resident size, both in pages:
// 10,000 resident pages of 4096 bytes make 40,960,000. Returns -1 when the file can't be opened or
// parsed.
qint64 residentBytes()
{
    long size = 0, resident = 0;
    FILE *statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return -1;
    const int read = std::fscanf(statm, "%ld %ld", &size, &resident);
    std::fclose(statm);
    return read == 2 ? qint64(resident) * sysconf(_SC_PAGESIZE) : -1;
}

} // namespace

class TestRobustness : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pastedText_data();
    void pastedText();
    void typedText_data();
    void typedText();
    void pastedRightAnswersAreRight();
    void checksAndResetsKeepMemoryFlat();

private:
    QLineEdit *field(const QString &name) { return control<QLineEdit>(m_form, qPrintable(name)); }
    void check() { clickCheck(m_form); }
    void reset() { clickReset(m_form); }
    // Replaces the field's text the way a pupil pastes: select all, Ctrl+V.
    void paste(QLineEdit *edit, const QString &text);
    QString result() { return control<QLabel>(m_form, "Label13")->text(); }

    TForm1 *m_form = nullptr;
};

void TestRobustness::init()
{
    m_form = new TForm1;
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
}

void TestRobustness::cleanup()
{
    delete m_form;
    m_form = nullptr;
}

void TestRobustness::paste(QLineEdit *edit, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    QTest::mouseClick(edit, Qt::LeftButton);
    // Edit6 and Edit7 start with a sentence in them, so without Ctrl+A the pasted text would be
    // added to it.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

void TestRobustness::pastedText_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("right");

    QTest::newRow("right 1") << "Edit1" << Right1 << true;
    QTest::newRow("right 3") << "Edit6" << Right3 << true;
    QTest::newRow("right 7") << "Edit5" << Right7 << true;
    QTest::newRow("1 MiB") << "Edit2" << mebibyteOf(Right2) << false;
    QTest::newRow("1 MiB Cyrillic") << "Edit7" << mebibyteOf(Right5) << false;
    QTest::newRow("LF inside") << "Edit1"
                               << QStringLiteral("Без труда не выловишь\nи рыбку из пруда.")
                               << false;
    // Differs from the right answer by one character at the end, so trimming the input before the
    // comparison would make this row fail.
    QTest::newRow("LF at end") << "Edit1" << Right1 + QLatin1Char('\n') << false;
    QTest::newRow("CRLF") << "Edit2" << QStringLiteral("No bees, no honey;\r\nno work, no money.")
                          << false;
    QTest::newRow("lines only") << "Edit3" << QStringLiteral("\n\r\n\n") << false;
    QTest::newRow("U+2028") << "Edit4" << QStringLiteral("(12,5+45,5)*45/10*\u202825%=65,25")
                            << false;
    QTest::newRow("emoji") << "Edit3" << Right4 + QStringLiteral("\U0001F600") << false;
    // Mathematical bold digits take the place of 27 and 83. Compatibility normalisation would turn
    // them into ordinary digits and make the answer right.
    QTest::newRow("math digits") << "Edit3"
                                 << QStringLiteral(
                                            "\U0001D7D0\U0001D7D5+\U0001D7D6\U0001D7D1-5*4=90")
                                 << false;
    QTest::newRow("lone surrogate") << "Edit2" << Right2 + QChar(0xD800) << false;
    // Looks the same as the right answer, but no normalisation makes it equal.
    QTest::newRow("decomposed й") << "Edit7"
                                  << QString(Right5).replace(QStringLiteral("й"),
                                                             QStringLiteral("и\u0306"))
                                  << false;
    QTest::newRow("acute") << "Edit1"
                           << QStringLiteral("Без тру\u0301да не выловишь и рыбку из пруда.")
                           << false;
    // A QString carries its own length, so a NUL does not end it and has to survive the paste.
    QTest::newRow("NUL") << "Edit4" << Right6 + QChar(0) << false;
    QTest::newRow("tab")
            << "Edit5"
            << QStringLiteral("A sound mind in a sound body.\t(В здоровом теле - здоровый дух)")
            << false;
    QTest::newRow("ESC BEL DEL") << "Edit3" << QStringLiteral("27+83\x1b-5\a*4=90\x7f") << false;
    QTest::newRow("zero width") << "Edit2"
                                << QStringLiteral("No bees,\u200B no honey; no work, no money.")
                                << false;
    QTest::newRow("BOM") << "Edit1" << QChar(0xFEFF) + Right1 << false;
    QTest::newRow("RTL override") << "Edit4" << QStringLiteral("\u202E") + Right6 << false;
}

void TestRobustness::pastedText()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, right);

    // The local variable from QFETCH hides the member function of the same name, hence this->.
    QLineEdit *edit = this->field(field);
    paste(edit, text);
    // Compared whole but printed only by size: the big rows would flood the log.
    QCOMPARE(edit->text().size(), text.size());
    QVERIFY(edit->text() == text);

    check();
    // The six fields left as they were at the start count as wrong, so at most one v is expected.
    QString marks(7, QLatin1Char('x'));
    if (right)
        marks[exerciseOf(field)] = QLatin1Char('v');
    QCOMPARE(marksOf(m_form), marks);
    QCOMPARE(K, right ? 1 : 0);
    QCOMPARE(result(), gradeBelow3);
    QVERIFY(edit->text() == text);
}

void TestRobustness::typedText_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("right");

    QTest::newRow("emoji") << "Edit3" << Right4 + QStringLiteral("\U0001F600")
                           << Right4 + QStringLiteral("\U0001F600") << false;
    QTest::newRow("combining") << "Edit1"
                               << QStringLiteral("Без труда не выловишь и\u0308 рыбку из пруда.")
                               << QStringLiteral("Без труда не выловишь и\u0308 рыбку из пруда.")
                               << false;
    QTest::newRow("zero width") << "Edit4" << QStringLiteral("\u200B") + Right6
                                << QStringLiteral("\u200B") + Right6 << false;
    // The control characters are dropped; what remains is the right answer.
    QTest::newRow("controls") << "Edit3"
                              << QStringLiteral("27+83\x1b-5\a*4=\x7f"
                                                "9\x01"
                                                "0")
                              << Right4 << true;
}

void TestRobustness::typedText()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(bool, right);

    QLineEdit *edit = this->field(field);
    typeInto(edit, typed);
    QCOMPARE(edit->text(), kept);

    check();
    QString marks(7, QLatin1Char('x'));
    if (right)
        marks[exerciseOf(field)] = QLatin1Char('v');
    QCOMPARE(marksOf(m_form), marks);
    QCOMPARE(edit->text(), kept);
}

void TestRobustness::pastedRightAnswersAreRight()
{
    for (int i = 0; i < 7; ++i)
        paste(fieldOf(m_form, i + 1), exercises[i].answer);
    check();
    QCOMPARE(marksOf(m_form), QStringLiteral("vvvvvvv"));
    QCOMPARE(K, 7);
    QCOMPARE(result(), grade5);
}

void TestRobustness::checksAndResetsKeepMemoryFlat()
{
    constexpr int rounds = 10000;
    // The baseline is taken after 100 rounds, once first-use allocations are done. The 1 MiB
    // allowed below is then spread over the other 9,900 rounds, so a steady loss of more than
    // about 106 bytes per round fails.
    constexpr int settled = 100;
    qint64 afterSettling = 0;
    for (int round = 1; round <= rounds; ++round) {
        // Every other round the check finds right answers, so both marks are drawn.
        if (round % 2 == 0)
            for (int i = 0; i < 7; ++i)
                fieldOf(m_form, i + 1)->setText(exercises[i].answer);
        // On odd rounds the fields hold what reset() left in them, so the right answers of the
        // even round before must be gone.
        check();
        // Lets repaints and posted events run in each round; otherwise they could pile up and be
        // measured as growth.
        QCoreApplication::processEvents();
        QCOMPARE(K, round % 2 == 0 ? 7 : 0);
        reset();
        QCoreApplication::processEvents();
        if (round == settled)
            afterSettling = residentBytes();
    }
    const qint64 after = residentBytes();
    QVERIFY(afterSettling > 0);
    qInfo("resident after %d rounds: %lld KiB, after %d: %lld KiB", settled, afterSettling / 1024,
          rounds, after / 1024);
#if defined(__SANITIZE_ADDRESS__)
    // Comes after all the rounds, so a build with the sanitizer still runs them and skips only the
    // limit below.
    QSKIP("AddressSanitizer keeps freed memory in quarantine; its leak check covers this build");
#endif
    QVERIFY2(after - afterSettling <= 1024 * 1024,
             qPrintable(QStringLiteral("grew by %1 KiB").arg((after - afterSettling) / 1024)));
}

NABORIUM_TEST_MAIN(TestRobustness)
#include "tst_robustness.moc"
