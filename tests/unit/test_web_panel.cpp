/*
 * Tests the web panel that shows the news page whose address arrives in a login reply. PageServer
 * is a loopback HTTP server that gives every request the one response set by Answer. NewsTable
 * starts a client harness and feeds it login replies. It counts the panel's finished and failed
 * loads, so Settle can wait for the next outcome. The tests check three cases: a page that loads
 * is shown over the bird, a failure hides the panel for good, and addresses that are not web
 * addresses fail without a fetch.
 */
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>

#include "ClientHarness.h"
#include "E2eSupport.h"
#include "protocol/Gbk.h"
#include "table/MainForm.h"
#include "table/WebPanel.h"

using namespace sorvik;
using namespace sorvik::test;

namespace {

// An HTTP server on loopback that answers every request with one fixed response.
struct PageServer {
    PageServer() {
        // listen() with no port lets the system pick a free one; Url reads it back through
        // serverPort(), so tests never clash on a fixed port.
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost));
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    // Each readyRead consumes what has arrived and answers only once a chunk holds
                    // the blank line that ends the request headers.
                    if (!s->readAll().contains("\r\n\r\n")) return;
                    // The tests compare this count with the number of pages they expect the panel
                    // to have fetched.
                    ++requests;
                    s->write(response);
                    // The response is HTTP/1.0 and carries a Content-Length, so closing after the
                    // write ends it; the disconnected hookup below then frees the socket.
                    s->disconnectFromHost();
                });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    void Answer(int status, const QByteArray& type, const QByteArray& body) {
        // Must be called before the request arrives. For example, Answer(404, "text/html",
        // "<p>missing</p>") gives the status line "HTTP/1.0 404 X" with Content-Length 14.
        response = "HTTP/1.0 " + QByteArray::number(status) + " X\r\nContent-Type: " + type +
                   "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    }
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1/news").arg(server.serverPort()); }
    QTcpServer server;
    QByteArray response;
    int requests = 0;
};

struct NewsTable : ClientHarness {
    NewsTable() {
        EXPECT_TRUE(Start());
        Connect();
    }
    void LoginReply(const QString& address) {
        // A successful login reply whose newsUrl carries the address for the panel, encoded as the
        // server would send it.
        const PacketFrame reply = protocol::LoginReply{.result = 1, .newsUrl = address}.Encode();
        // Feeds the frame to the client's dispatcher as if it had arrived from the server.
        EXPECT_TRUE(Call([&] { client->DispatchFrame(reply); }));
    }
    WebPanel& web() { return *controls().WebBrowser1; }
    // Lets the real event loop run until the panel has an answer.
    bool Settle(int before) {
        // Waits until the count rises above `before`, so a second load is awaited with Settle(1)
        // after the first answer was counted.
        return WaitFor([&] { return answers > before; }, 10);
    }
    // Counts both outcomes, so one counter covers success and failure alike.
    int answers = 0;
    void Count() {
        // Must be hooked up before LoginReply, or an answer given during the call would be missed.
        QObject::connect(&web(), &WebPanel::documentComplete, [this] { ++answers; });
        QObject::connect(&web(), &WebPanel::navigateError, [this] { ++answers; });
    }
};

}  // namespace

TEST(WebPanel, ThePageFromTheLoginReplyShowsOverTheBird) {
    PageServer pages;
    pages.Answer(
        200, "text/html; charset=gb2312",
        QByteArray::fromStdString(gbk::Encode(QString::fromUtf8("<p>今日新闻</p><img src=\"file:///dev/zero\">"))));
    NewsTable h;
    h.Count();
    h.LoginReply(pages.Url());
    EXPECT_EQ(h.client->session().NewsUrl, pages.Url());
    EXPECT_TRUE(h.web().isVisibleTo(h.controls().Pic1));
    // Waits for the first outcome of the load.
    ASSERT_TRUE(h.Settle(0));
    // The image stands as an empty placeholder: no local file was read for it.
    EXPECT_EQ(h.web().toPlainText().trimmed(),
              QString::fromUtf8("今日新闻") + QChar(QChar::ObjectReplacementCharacter));
    // The panel sits 2 pixels right of and below the bird's corner.
    EXPECT_EQ(h.web().pos(), h.controls().Bird->pos() + QPoint(2, 2));
    EXPECT_FALSE(h.client->news().WebFailed);
    // A reply without an address leaves the panel as it was.
    h.LoginReply("");
    EXPECT_TRUE(h.web().isVisibleTo(h.controls().Pic1));
    // Only one fetch happened: the second, empty-address reply made no request.
    EXPECT_EQ(pages.requests, 1);
}

TEST(WebPanel, AFailedPageHidesThePanelForGood) {
    PageServer pages;
    pages.Answer(404, "text/html", "<p>missing</p>");
    NewsTable h;
    h.Count();
    h.LoginReply(pages.Url());
    ASSERT_TRUE(h.Settle(0));
    EXPECT_FALSE(h.web().isVisibleTo(h.controls().Pic1));
    EXPECT_TRUE(h.client->news().WebFailed);
    // A later page that loads is not shown any more.
    pages.Answer(200, "text/html", "<p>ok</p>");
    h.LoginReply(pages.Url());
    // The second answer is counted on top of the first, hence Settle(1).
    ASSERT_TRUE(h.Settle(1));
    EXPECT_FALSE(h.web().isVisibleTo(h.controls().Pic1));
}

TEST(WebPanel, OnlyWebAddressesAreFetched) {
    // Only http addresses are meant to reach the network; these use other schemes or none.
    for (const char* address : {"file:///etc/passwd", "ftp://127.0.0.1/x", "javascript:alert(1)", "news"}) {
        NewsTable h;
        h.Count();
        h.LoginReply(address);
        // Checked without waiting: the failure is already signalled by the time LoginReply
        // returns.
        EXPECT_EQ(h.answers, 1) << address;  // failed at once, nothing fetched
        EXPECT_TRUE(h.client->news().WebFailed) << address;
        EXPECT_FALSE(h.web().isVisibleTo(h.controls().Pic1)) << address;
    }
}
