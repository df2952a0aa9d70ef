// Start-up, event loop and the standard failure report.
#include "toolkit/application.h"

#include <QIcon>
#include <QMessageBox>
#include <QPushButton>

#include <exception>

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

TApplication::~TApplication()
{
    // Windows go before the application object they live in, last created first.
    while (!m_forms.empty())
        m_forms.pop_back();
}

void TApplication::Initialize()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1/naborium.png").arg(size));
    setWindowIcon(icon);
}

int TApplication::Run()
{
    if (!m_forms.empty())
        m_forms.front()->show();
    exec();
    return 0;
}

void TApplication::setFailureReport(FailureReport report)
{
    m_failureReport = std::move(report);
}

bool TApplication::showFailureReport(const QString &message)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Ошибка"), message);
    QPushButton *goOn = box.addButton(QStringLiteral("Продолжить"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("Завершить программу"), QMessageBox::DestructiveRole);
    box.setDefaultButton(goOn);
    box.exec();
    return box.clickedButton() == goOn;
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &failure) {
        reportFailure(QString::fromUtf8(failure.what()));
    } catch (...) {
        reportFailure(QStringLiteral("Неизвестная ошибка"));
    }
    return false;
}

void TApplication::adoptForm(std::unique_ptr<QWidget> form)
{
    // Only the main window ends the program when it is closed.
    if (!m_forms.empty())
        form->setAttribute(Qt::WA_QuitOnClose, false);
    m_forms.push_back(std::move(form));
}

void TApplication::reportFailure(const QString &message)
{
    if (!m_failureReport(message))
        exit(0);
}
