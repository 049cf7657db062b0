#pragma once
// Asks the home router to forward the hosted game's ports to this computer (UPnP IGD, through
// miniupnpc), away from the window's thread: discovery waits up to two seconds for routers.
// The mappings are removed when the hosting stops.

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace sorvik::lobby {

struct PortMapping {
    int port = 0;
    QString what;  // "game", "lobby", "video"
};

struct MappingResult {
    bool routerFound = false;
    QString externalAddress;  // what friends on the internet connect to, when the router said
    QString lanAddress;       // this computer's address as the router sees it
    QList<int> mapped;        // ports the router now forwards
    QString problem;          // in words, when not every port was mapped
};

class PortMapper : public QObject {
public:
    explicit PortMapper(QObject* parent = nullptr);
    ~PortMapper() override;
    // Maps every port (TCP, same number outside and in); `done` on this object's thread.
    void Map(const QList<PortMapping>& ports, std::function<void(const MappingResult&)> done);
    // Removes what Map added (waits for it; a second or two at most).
    void Unmap();

private:
    struct Router;
    std::shared_ptr<Router> router_;
    QList<int> mapped_;
};

// The words for a host whose router did not forward the ports.
QString ForwardingAdvice(const QList<PortMapping>& ports, const QString& lanAddress);

}  // namespace sorvik::lobby
