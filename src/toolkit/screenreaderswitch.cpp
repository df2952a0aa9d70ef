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

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDBusVirtualObject>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <private/dbusconnection_p.h>
#include <private/qguiapplication_p.h>
#include <private/qspiaccessiblebridge_p.h>
#include <private/qspiapplicationadaptor_p.h>
#include <qpa/qplatformintegration.h>

namespace {

// Qt's bridge keeps the object that reads the status, and connects to the accessibility
// bus, in a member of its own, and its key forwarder keeps a copy of that bus's
// connection in another. An explicit instantiation may name a private member, and the
// friend defined in it hands the member's pointer out.
template<typename Tag, typename Tag::Type member>
struct PrivateMember
{
    friend typename Tag::Type pointerTo(Tag) { return member; }
};
struct BridgeStatus
{
    using Type = DBusConnection *QSpiAccessibleBridge::*;
    friend Type pointerTo(BridgeStatus);
};
template struct PrivateMember<BridgeStatus, &QSpiAccessibleBridge::dbusConnection>;
struct ForwarderConnection
{
    using Type = QDBusConnection QSpiApplicationAdaptor::*;
    friend Type pointerTo(ForwarderConnection);
};
template struct PrivateMember<ForwarderConnection, &QSpiApplicationAdaptor::dbusConnection>;

const QString busService = QStringLiteral("org.a11y.Bus");
const QString busPath = QStringLiteral("/org/a11y/bus");
// The name under which the bridge's reader connects to the accessibility bus.
const QString connectionName = QStringLiteral("a11y");

// The bridge's child of the given class: Qt's bridge makes its parts its children.
QObject *partOf(QObject *parent, const char *className)
{
    for (QObject *child : parent->children())
        if (qstrcmp(child->metaObject()->className(), className) == 0)
            return child;
    return nullptr;
}

// The receiver of the status's PropertiesChanged signal and of the accessibility bus's
// coming and going, a child of the bridge's reader.
class ScreenReaderSwitch : public QObject
{
    Q_OBJECT

public:
    ScreenReaderSwitch(QSpiAccessibleBridge *bridge, QObject *status)
        : QObject(status)
        , m_bridge(bridge)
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

    // A new accessibility bus (its launcher ended and started again, the old bus gone with
    // it). The bridge's reader keeps its connection to the old bus under its name, and
    // asking for a connection of that name gives that one back: so the name is let go,
    // and, if the program was registered, the reader connects to the new bus's address and
    // the program is registered there again. A program never registered is left to the
    // bridge, which connects once the status says on. The old bus may not yet be seen as
    // gone when the new one comes: the owner's leaving says so first.
    void busOwnerChanged(const QString &, const QString &, const QString &newOwner)
    {
        if (newOwner.isEmpty()) {
            m_busLeft = true;
            return;
        }
        if (!m_busLeft && m_bridge->dBusConnection().isConnected())
            return;
        m_busLeft = false;
        QDBusConnection::disconnectFromBus(connectionName);
        if (!partOf(m_bridge, "AtSpiAdaptor"))
            return;
        m_registerAgain = true;
        const QDBusMessage ask = QDBusMessage::createMethodCall(busService, busPath, busService,
                                                                QStringLiteral("GetAddress"));
        QDBusConnection::sessionBus().callWithCallback(ask, this, SLOT(busAddress(QString)));
    }
    // The reader may have connected to the new bus by itself in the meantime, as it does
    // when the new bus's status differs from the old one's: with the name let go, that is
    // a connection to the new bus too, and asking again under the name gives it back.
    void busAddress(const QString &address)
    {
        if (!m_registerAgain || address.isEmpty())
            return;
        m_registerAgain = false;
        QMetaObject::invokeMethod(parent(), "connectA11yBus", Qt::DirectConnection,
                                  Q_ARG(QString, address));
        registerAgain();
    }

private:
    // What the bridge does once on its first connection, done again on the new one: its
    // objects exported, the key forwarder pointed at it, the registry's listeners followed,
    // and the program embedded in the registry's desktop. Qt's library does not export the
    // key forwarder's type information, which the undefined behaviour sanitizer's check of
    // the forwarder's dynamic type would need.
    __attribute__((no_sanitize("vptr"))) void registerAgain()
    {
        QDBusConnection bus = m_bridge->dBusConnection();
        auto *tree = qobject_cast<QDBusVirtualObject *>(partOf(m_bridge, "AtSpiAdaptor"));
        QObject *cache = partOf(m_bridge, "QSpiDBusCache");
        auto *forwarder =
                tree ? static_cast<QSpiApplicationAdaptor *>(partOf(tree, "QSpiApplicationAdaptor"))
                     : nullptr;
        if (!bus.isConnected() || !tree || !cache || !forwarder)
            return;
        bus.registerObject(QStringLiteral("/org/a11y/atspi/cache"), cache,
                           QDBusConnection::ExportAdaptors);
        bus.registerObject(QStringLiteral("/org/a11y/atspi/registry/deviceeventcontroller"),
                           m_bridge, QDBusConnection::ExportAdaptors);
        bus.registerVirtualObject(QStringLiteral("/org/a11y/atspi/accessible"), tree,
                                  QDBusConnection::SubPath);
        forwarder->*pointerTo(ForwarderConnection()) = bus;

        const QString registry = QStringLiteral("org.a11y.atspi.Registry");
        const QString registryPath = QStringLiteral("/org/a11y/atspi/registry");
        bus.connect(registry, registryPath, registry, QStringLiteral("EventListenerRegistered"),
                    tree, SLOT(eventListenerRegistered(QString, QString)));
        bus.connect(registry, registryPath, registry, QStringLiteral("EventListenerDeregistered"),
                    tree, SLOT(eventListenerDeregistered(QString, QString)));

        // The program's root, as the bridge embeds it: the registry's reply is not needed.
        const QString root = QStringLiteral("/org/a11y/atspi/accessible/root");
        QDBusMessage embed = QDBusMessage::createMethodCall(
                registry, root, QStringLiteral("org.a11y.atspi.Socket"), QStringLiteral("Embed"));
        QDBusArgument reference;
        reference.beginStructure();
        reference << bus.baseService() << QDBusObjectPath(root);
        reference.endStructure();
        embed << QVariant::fromValue(reference);
        bus.call(embed, QDBus::NoBlock);
        // The events the screen readers on the new bus listen to, which the bridge asks
        // the registry for whenever a listener comes.
        QMetaObject::invokeMethod(tree, "eventListenerRegistered", Qt::DirectConnection,
                                  Q_ARG(QString, QString()), Q_ARG(QString, QString()));
    }

    QSpiAccessibleBridge *m_bridge;
    bool m_busLeft = false;
    bool m_registerAgain = false;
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
    DBusConnection *status = bridge->*pointerTo(BridgeStatus());
    QDBusConnection session = QDBusConnection::sessionBus();
    // Given AT_SPI_BUS_ADDRESS the bridge is on for good and has no status to follow.
    if (!status || !session.isConnected() || !qEnvironmentVariableIsEmpty("AT_SPI_BUS_ADDRESS"))
        return;
    auto *receiver = new ScreenReaderSwitch(bridge, status);
    session.connect(busService, busPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                    QStringLiteral("PropertiesChanged"), receiver,
                    SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    auto *watcher = new QDBusServiceWatcher(busService, session,
                                            QDBusServiceWatcher::WatchForOwnerChange, receiver);
    QObject::connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, receiver,
                     &ScreenReaderSwitch::busOwnerChanged);
}

#include "screenreaderswitch.moc"

#else

void followScreenReaderSwitch() { }

#endif
