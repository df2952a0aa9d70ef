// The layouts' own settings: one the toolkit does not know, or a value of one it does not
// know, is a warning that names the layout's file, the control, the setting and the value,
// and is then ignored.
#include "support.h"
#include "toolkit/design.h"
#include "unit1.h"
#include "unit2.h"

#include "ui_misspelt.h"

#include <QLabel>
#include <QtTest>

class TestDesign : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void misspeltLayoutIsWarnedOf();
    void settingValues_data();
    void settingValues();
    void programLayoutsGiveNoWarning();
};

// Any warning that a test does not expect fails it.
void TestDesign::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

// Built as the program builds a window: the class uic makes of the layout, then the design.
void TestDesign::misspeltLayoutIsWarnedOf()
{
    QWidget form;
    Ui::TMisspelt ui;
    ui.setupUi(&form);
    for (const char *warning : {
                 R"(misspelt.ui: TMisspelt: unknown color "clInfoBK", ignored)",
                 R"(misspelt.ui: TMisspelt: unknown borderStyle "toolwindow", ignored)",
                 R"(misspelt.ui: Label2: unknown setting "fontColour", ignored)",
         })
        QTest::ignoreMessage(QtWarningMsg, warning);
    applyDesign(&form, "misspelt.ui");

    // Ignored: the window keeps its plain ground and stays an ordinary window.
    QVERIFY(!form.autoFillBackground());
    QVERIFY(form.windowType() != Qt::Tool);
    QVERIFY(!form.property("color").isValid());
    QVERIFY(!form.property("borderStyle").isValid());
    // What is right is done.
    QCOMPARE(form.pos(), QPoint(40, 30));
    QCOMPARE(ui.Label1->property("fontColor"), QVariant(QStringLiteral("clGreen")));
    QVERIFY(ui.Label1->palette().color(QPalette::WindowText)
            != ui.Label2->palette().color(QPalette::WindowText));
}

void TestDesign::settingValues_data()
{
    QTest::addColumn<QByteArray>("setting");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("warning"); // empty for a value the toolkit knows

    auto row = [](const char *tag, const char *setting, const QVariant &value,
                  const char *warning = "") {
        QTest::newRow(tag) << QByteArray(setting) << value << QString::fromUtf8(warning);
    };
    row("screenPos", "screenPos", QPoint(199, 117));
    row("screenPos as text", "screenPos", QStringLiteral("199,117"),
        R"(layout.ui: Label5: unknown screenPos "199,117", ignored)");
    row("color", "color", QStringLiteral("clInfoBk"));
    row("color misspelt", "color", QStringLiteral("clInfoBK"),
        R"(layout.ui: Label5: unknown color "clInfoBK", ignored)");
    row("color empty", "color", QString(QLatin1String("")),
        R"(layout.ui: Label5: unknown color "", ignored)");
    row("color as a point", "color", QPoint(1, 2),
        "layout.ui: Label5: unknown color (a QPoint), ignored");
    row("fontColor", "fontColor", QStringLiteral("clBackground"));
    row("fontColor misspelt", "fontColor", QStringLiteral("clGren"),
        R"(layout.ui: Label5: unknown fontColor "clGren", ignored)");
    row("minContrast", "minContrast", 3.0);
    row("minContrast below 1", "minContrast", 0.5,
        R"(layout.ui: Label5: unknown minContrast "0.5", ignored)");
    row("minContrast a word", "minContrast", QStringLiteral("high"),
        R"(layout.ui: Label5: unknown minContrast "high", ignored)");
    row("autoSize", "autoSize", false);
    row("autoSize as text", "autoSize", QStringLiteral("false"),
        R"(layout.ui: Label5: unknown autoSize "false", ignored)");
    row("borderStyle", "borderStyle", QStringLiteral("toolWindow"));
    row("borderStyle in lower case", "borderStyle", QStringLiteral("toolwindow"),
        R"(layout.ui: Label5: unknown borderStyle "toolwindow", ignored)");
    row("borderStyle of another kind", "borderStyle", QStringLiteral("bsDialog"),
        R"(layout.ui: Label5: unknown borderStyle "bsDialog", ignored)");
    row("lineAlignment", "lineAlignment", QStringLiteral("center"));
    row("lineAlignment misspelt", "lineAlignment", QStringLiteral("centre"),
        R"(layout.ui: Label5: unknown lineAlignment "centre", ignored)");
    row("textMargin", "textMargin", 1);
    row("textMargin none", "textMargin", 0);
    row("textMargin negative", "textMargin", -1,
        R"(layout.ui: Label5: unknown textMargin "-1", ignored)");
    row("textMargin a word", "textMargin", QStringLiteral("wide"),
        R"(layout.ui: Label5: unknown textMargin "wide", ignored)");
    row("picture", "picture", QStringLiteral(":/keyboard.jpg"));
    row("picture missing", "picture", QStringLiteral(":/keybaord.jpg"),
        R"(layout.ui: Label5: unknown picture ":/keybaord.jpg", ignored)");
    row("accessibleRole", "accessibleRole", QStringLiteral("dialog"));
    row("accessibleRole capitalised", "accessibleRole", QStringLiteral("Dialog"),
        R"(layout.ui: Label5: unknown accessibleRole "Dialog", ignored)");
    row("setting misspelt", "screenPosition", QPoint(199, 117),
        R"(layout.ui: Label5: unknown setting "screenPosition", ignored)");
}

// Each setting on a control, with a value the toolkit knows or one it does not: a warning
// for the latter alone, and the value taken away, so that no reader acts on it.
void TestDesign::settingValues()
{
    QFETCH(QByteArray, setting);
    QFETCH(QVariant, value);
    QFETCH(QString, warning);

    QWidget form;
    form.setObjectName(QStringLiteral("TLayout"));
    auto *label = new QLabel(&form);
    label->setObjectName(QStringLiteral("Label5"));
    label->setProperty(setting, value);
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    applyDesign(&form, "layout.ui");
    QCOMPARE(label->property(setting), warning.isEmpty() ? value : QVariant());
}

// The program's own layouts give settings the toolkit knows, each with a value it knows.
void TestDesign::programLayoutsGiveNoWarning()
{
    TForm1 exercises;
    TForm2 about;
    QCOMPARE(exercises.property("color"), QVariant(QStringLiteral("clInfoBk")));
    QCOMPARE(about.property("borderStyle"), QVariant(QStringLiteral("toolWindow")));
}

NABORIUM_TEST_MAIN(TestDesign)
#include "tst_design.moc"
