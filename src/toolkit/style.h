// The program's style: the platform's own, except that the menu bar's extension-button
// icon is read only when that button is first drawn.
//
// Qt's style reads that icon as a PNG as the menu bar is built, and Qt's image reader,
// asked for a PNG, loads every image-format plugin installed on the machine before it
// decodes it. The button shows only when the menu bar is too narrow for its items, which
// in this program it never is at start.
#pragma once

#include <QProxyStyle>

class TStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // Takes ownership of base.
    explicit TStyle(QStyle *base);

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};
