#pragma once
// The news panel: the page the login reply names, shown over the Bird picture once it has
// loaded, unless a page failed to load before.

#include <QString>

namespace sorvik {

class MainForm;

class NewsPanel {
public:
    explicit NewsPanel(MainForm& form) : form_(form) {}
    void ShowPage(const QString& address);
    void OnWebComplete();
    void OnWebError();
    bool WebFailed = false;

private:
    MainForm& form_;
};

}  // namespace sorvik
