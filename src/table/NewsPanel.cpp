/*
 * Shows the news page over the Bird picture once it loads; after a load error sets WebFailed,
 * later pages stay hidden.
 */
#include "table/NewsPanel.h"

#include "table/WebPanel.h"

namespace sorvik {

void NewsPanel::ShowPage(const QString& address) {
    web_.Navigate(address);
    if (!WebFailed) web_.show();
}

void NewsPanel::OnWebComplete() {
    if (WebFailed) return;
    // Placed 2 pixels inside the Bird picture's top left, then raised above it.
    web_.move(bird_.x() + 2, bird_.y() + 2);
    web_.show();
    web_.raise();
}

void NewsPanel::OnWebError() {
    web_.hide();
    WebFailed = true;
}

}  // namespace sorvik
