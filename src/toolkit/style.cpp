// The style with its deferred extension-button icon.
#include "toolkit/style.h"

#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <QWidget>

namespace {

// Stands in for an icon of the base style and asks that style for it on first use; from
// then on it hands out that icon's pictures.
class DeferredIcon : public QIconEngine
{
public:
    DeferredIcon(QStyle *style, QStyle::StandardPixmap which, const QStyleOption *option,
                 const QWidget *widget)
        : m_style(style)
        , m_which(which)
        , m_widget(widget)
    {
        if (option) {
            m_option.direction = option->direction;
            m_hasOption = true;
        }
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, 1, mode, state);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        // size is in device pixels already.
        return icon().pixmap(size / scale, scale, mode, state);
    }

    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }

    QIconEngine *clone() const override { return new DeferredIcon(*this); }

private:
    const QIcon &icon()
    {
        if (!m_made && m_style) {
            m_icon = m_style->standardIcon(m_which, m_hasOption ? &m_option : nullptr, m_widget);
            m_made = true;
        }
        return m_icon;
    }

    QPointer<QStyle> m_style;
    QStyle::StandardPixmap m_which;
    // What the icon was asked with; the direction decides which way it points.
    QStyleOption m_option;
    bool m_hasOption = false;
    QPointer<const QWidget> m_widget;
    QIcon m_icon;
    bool m_made = false;
};

} // namespace

TStyle::TStyle(QStyle *base)
    : QProxyStyle(base)
{ }

QIcon TStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option,
                           const QWidget *widget) const
{
    if (standardIcon != SP_ToolBarHorizontalExtensionButton)
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    return QIcon(new DeferredIcon(baseStyle(), standardIcon, option, widget));
}
