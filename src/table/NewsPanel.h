#pragma once
// The news panel: the page the login reply names, shown over the Bird picture once it has
// loaded, unless a page failed to load before.

#include <QString>
#include <QWidget>

namespace sorvik {

class WebPanel;

class NewsPanel {
public:
    // `web` shows the page over `bird`, the picture it covers.
    NewsPanel(WebPanel& web, const QWidget& bird) : web_(web), bird_(bird) {}
    void ShowPage(const QString& address);
    void OnWebComplete();
    void OnWebError();
    bool WebFailed = false;

private:
    WebPanel& web_;
    const QWidget& bird_;
};

}  // namespace sorvik
