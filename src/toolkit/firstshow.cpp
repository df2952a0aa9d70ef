// A part of a label's set-up run on its first Show event.
#include "toolkit/firstshow.h"

#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QString>

#include <functional>

namespace {

// Does the work when the label is first shown, then goes.
class OnFirstShow : public QObject
{
public:
    OnFirstShow(QLabel *label, std::function<void(QLabel *)> work)
        : QObject(label)
        , m_work(std::move(work))
    {
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            m_work(static_cast<QLabel *>(watched));
            deleteLater();
        }
        return false;
    }

private:
    std::function<void(QLabel *)> m_work;
};

} // namespace

void showPictureWhenShown(QLabel *label, const QString &path)
{
    new OnFirstShow(label, [path](QLabel *shown) { shown->setPixmap(QPixmap(path)); });
}

void fitToTextWhenShown(QLabel *label)
{
    new OnFirstShow(label, [](QLabel *shown) { shown->resize(shown->sizeHint()); });
}
