// Qt's own texts in the program's windows: the standard context menus of the answer
// fields and of the memo, and what a screen reader is told a button does, are Russian.
// The test runs on an English desktop (see CMakeLists.txt).
#include "toolkit/application.h"
#include "unit1.h"
#include "unit2.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

#include <memory>

namespace {

// A text without its mnemonic marks is Russian when it has letters and all are Cyrillic.
bool isRussian(QString text)
{
    text.remove(QLatin1Char('&'));
    bool letters = false;
    for (const QChar c : text) {
        if (!c.isLetter())
            continue;
        if (c.script() != QChar::Script_Cyrillic)
            return false;
        letters = true;
    }
    return letters;
}

} // namespace

class TestTranslation : public QObject
{
    Q_OBJECT

private slots:
    void contextMenuIsRussian_data();
    void contextMenuIsRussian();
    void buttonActionIsRussian_data();
    void buttonActionIsRussian();

private:
    TForm1 form1;
    TForm2 form2;
};

void TestTranslation::contextMenuIsRussian_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("actions");
    for (int i = 1; i <= 7; ++i)
        QTest::addRow("Edit%d", i) << QStringLiteral("Edit%1").arg(i) << 7;
    QTest::newRow("Memo1") << QStringLiteral("Memo1") << 7;
}

void TestTranslation::contextMenuIsRussian()
{
    QFETCH(QString, name);
    QFETCH(int, actions);

    std::unique_ptr<QMenu> menu;
    if (auto *field = form1.findChild<QLineEdit *>(name))
        menu.reset(field->createStandardContextMenu());
    else if (auto *memo = form2.findChild<QTextEdit *>(name))
        menu.reset(memo->createStandardContextMenu());
    QVERIFY2(menu, qPrintable(name));

    int seen = 0;
    for (const QAction *action : menu->actions()) {
        if (action->isSeparator())
            continue;
        ++seen;
        // The shortcut's key names follow a tab.
        const QString label = action->text().section(QLatin1Char('\t'), 0, 0);
        QVERIFY2(isRussian(label), qPrintable(action->text()));
    }
    QCOMPARE(seen, actions);
}

void TestTranslation::buttonActionIsRussian_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("Button1") << QStringLiteral("Button1");
    QTest::newRow("Button2") << QStringLiteral("Button2");
}

void TestTranslation::buttonActionIsRussian()
{
    QFETCH(QString, name);
    auto *button = form1.findChild<QPushButton *>(name);
    QVERIFY(button);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
    QVERIFY(accessible && accessible->actionInterface());
    const QStringList names = accessible->actionInterface()->actionNames();
    QVERIFY(names.contains(QAccessibleActionInterface::pressAction()));
    for (const QString &action : names) {
        const QString spoken = accessible->actionInterface()->localizedActionName(action);
        QVERIFY2(isRussian(spoken), qPrintable(action + QLatin1String(": ") + spoken));
    }
}

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    app.Initialize();
    TestTranslation test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_translation.moc"
