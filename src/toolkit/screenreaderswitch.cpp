// Following the accessibility bus's status, and having Qt's AT-SPI bridge read it again.
#include "toolkit/screenreaderswitch.h"

#include <QtGlobal>

// A Qt before 6.5 built with its AT-SPI bridge, whose private headers are at hand (CMake
// defines NABORIUM_ATSPI_BRIDGE where Qt has D-Bus and the bridge's header: not on Windows).
#if defined(NABORIUM_ATSPI_BRIDGE) && QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
#include <QtGui/qtguiglobal.h>
#if QT_CONFIG(accessibility_atspi_bridge)
#define NABORIUM_FOLLOW_STATUS
#endif
#endif

#ifdef NABORIUM_FOLLOW_STATUS

#include <QDBusConnection>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <private/dbusconnection_p.h>
#include <private/qguiapplication_p.h>
#include <private/qspiaccessiblebridge_p.h>
#include <qpa/qplatformintegration.h>

namespace {

// Qt's bridge keeps the object that reads the status, and connects to the accessibility
// bus, in a member of its own. An explicit instantiation may name a private member, and
// the friend defined in it hands the member's pointer out.
using StatusMember = DBusConnection *QSpiAccessibleBridge::*;
StatusMember statusMember();
template<StatusMember member>
struct StatusMemberOf
{
    friend StatusMember statusMember() { return member; }
};
template struct StatusMemberOf<&QSpiAccessibleBridge::dbusConnection>;

// The receiver of the status's PropertiesChanged signal, a child of the bridge's reader.
class ScreenReaderSwitch : public QObject
{
    Q_OBJECT

public:
    explicit ScreenReaderSwitch(QObject *status)
        : QObject(status)
    { }

public Q_SLOTS:
    void propertiesChanged(const QString &interface, const QVariantMap &changed,
                           const QStringList &invalidated)
    {
        if (interface != QLatin1String("org.a11y.Status"))
            return;
        if (!changed.contains(QStringLiteral("ScreenReaderEnabled"))
            && !changed.contains(QStringLiteral("IsEnabled"))
            && !invalidated.contains(QStringLiteral("ScreenReaderEnabled"))
            && !invalidated.contains(QStringLiteral("IsEnabled")))
            return;
        // The reader's own slot for the bus coming up reads both properties again; when
        // they say on, it connects to the accessibility bus, if it has not yet, and the
        // bridge registers the program there; when they say off, the bridge goes quiet.
        QMetaObject::invokeMethod(parent(), "serviceRegistered", Qt::QueuedConnection);
    }
};

} // namespace

void followScreenReaderSwitch()
{
    QPlatformIntegration *integration = QGuiApplicationPrivate::platformIntegration();
    // The platform makes its bridge on the first call; the platforms without AT-SPI have
    // another one or none.
    auto *bridge = integration ? dynamic_cast<QSpiAccessibleBridge *>(integration->accessibility())
                               : nullptr;
    if (!bridge)
        return;
    DBusConnection *status = bridge->*statusMember();
    QDBusConnection session = QDBusConnection::sessionBus();
    // Given AT_SPI_BUS_ADDRESS the bridge is on for good and has no status to follow.
    if (!status || !session.isConnected() || !qEnvironmentVariableIsEmpty("AT_SPI_BUS_ADDRESS"))
        return;
    auto *receiver = new ScreenReaderSwitch(status);
    session.connect(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                    QStringLiteral("org.freedesktop.DBus.Properties"),
                    QStringLiteral("PropertiesChanged"), receiver,
                    SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
}

#include "screenreaderswitch.moc"

#else

void followScreenReaderSwitch() { }

#endif
