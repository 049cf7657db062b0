#include "table/NewsPanel.h"

#include "table/MainForm.h"
#include "table/WebPanel.h"

namespace sorvik {

void NewsPanel::ShowPage(const QString& address) {
    form_.WebBrowser1->Navigate(address);
    if (!WebFailed) form_.WebBrowser1->show();
}

void NewsPanel::OnWebComplete() {
    if (WebFailed) return;
    WebPanel* web = form_.WebBrowser1;
    web->move(form_.Bird->x() + 2, form_.Bird->y() + 2);
    web->show();
    web->raise();
}

void NewsPanel::OnWebError() {
    form_.WebBrowser1->hide();
    WebFailed = true;
}

}  // namespace sorvik
