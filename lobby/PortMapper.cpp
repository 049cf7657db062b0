/*
 * Opens the hosted game's TCP ports at the home router through UPnP on a separate thread, and
 * keeps what it needs to close them again. Map runs discovery, the external-address query and one
 * mapping per port on a one-shot QThread. It then queues the result to the application thread,
 * which stores the shared Router and the mapped ports before calling done. Unmap, also run by the
 * destructor, deletes those ports through the stored Router.
 */
#include "PortMapper.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnpcommands.h>
#include <miniupnpc/upnperrors.h>

namespace sorvik::lobby {

// The router found by discovery, kept for removing the mappings.
struct PortMapper::Router {
    UPNPUrls urls{};
    IGDdatas data{};
    // Set once discovery has filled urls, so the destructor frees only what was filled.
    bool valid = false;
    ~Router() {
        if (valid) FreeUPNPUrls(&urls);
    }
};

PortMapper::PortMapper(QObject* parent) : QObject(parent) {}

PortMapper::~PortMapper() { Unmap(); }

void PortMapper::Map(const QList<PortMapping>& ports, std::function<void(const MappingResult&)> done) {
    auto router = std::make_shared<Router>();
    // If the mapper is destroyed while discovery runs, the QPointer is null when the callback runs
    // and the result is dropped.
    QPointer<PortMapper> self(this);
    QThread* worker = QThread::create([self, router, ports, done = std::move(done)] {
        MappingResult result;
        int error = 0;
        UPNPDev* devices = upnpDiscover(2000, nullptr, nullptr, UPNP_LOCAL_PORT_ANY, 0, 2, &error);
        char lan[64] = {};
        const int found = devices ? UPNP_GetValidIGD(devices, &router->urls, &router->data, lan, sizeof lan) : 0;
        if (devices) freeUPNPDevlist(devices);
        router->valid = found != 0;  // then the URLs are to be freed
        // Results 0 and 3 map nothing; any other value, such as 2, still tries the ports but
        // leaves routerFound false.
        if (found == 0 || found == 3) {
            result.problem = QObject::tr("no router answered the request to open ports (UPnP)");
        } else {
            result.routerFound = found == 1;
            result.lanAddress = QString::fromLatin1(lan);
            char external[40] = {};
            if (UPNP_GetExternalIPAddress(router->urls.controlURL, router->data.first.servicetype, external) ==
                UPNPCOMMAND_SUCCESS)
                result.externalAddress = QString::fromLatin1(external);
            QStringList failed;
            for (const PortMapping& p : ports) {
                const QByteArray port = QByteArray::number(p.port);
                const int r = UPNP_AddPortMapping(router->urls.controlURL, router->data.first.servicetype, port, port,
                                                  lan, "Sorvik", "TCP", nullptr, "0");
                if (r == UPNPCOMMAND_SUCCESS)
                    result.mapped << p.port;
                else
                    failed << QStringLiteral("%1 (%2)").arg(p.port).arg(QString::fromLatin1(strupnperror(r)));
            }
            if (!failed.isEmpty())
                result.problem = QObject::tr("the router refused to forward %1").arg(failed.join(QStringLiteral(", ")));
        }
        // Posted to qApp so the callback runs on the application thread even after the worker has
        // ended; router_ and mapped_ are written only there.
        QMetaObject::invokeMethod(
            qApp,
            [self, router, result, done] {
                if (!self) return;
                self->router_ = router;
                self->mapped_ = result.mapped;
                done(result);
            },
            Qt::QueuedConnection);
    });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

void PortMapper::Unmap() {
    // Before a result arrives, or with no router or no mapped port, there is nothing to delete;
    // clearing mapped_ afterwards makes a second call a no-op.
    if (!router_ || !router_->valid || mapped_.isEmpty()) return;
    for (const int p : mapped_) {
        const QByteArray port = QByteArray::number(p);
        UPNP_DeletePortMapping(router_->urls.controlURL, router_->data.first.servicetype, port, "TCP", nullptr);
    }
    mapped_.clear();
}

QString ForwardingAdvice(const QList<PortMapping>& ports, const QString& lanAddress) {
    QStringList list;
    for (const PortMapping& p : ports) list << QStringLiteral("%1 (%2)").arg(p.port).arg(p.what);
    return QObject::tr(
               "For friends outside your home network, forward these TCP ports at your router to "
               "this computer (%1): %2.")
        .arg(lanAddress.isEmpty() ? QObject::tr("its address on your network") : lanAddress,
             list.join(QStringLiteral(", ")));
}

}  // namespace sorvik::lobby
