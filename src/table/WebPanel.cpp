/*
 * A text browser that fetches one page over HTTP or HTTPS and shows it as HTML or plain text,
 * loading no images or other resources. Navigate drops any request still running, checks the
 * address, and sends a GET with a transfer timeout, a redirect cap and a size limit. The finished
 * handler decodes the body with DecodePage and emits documentComplete, or emits navigateError on
 * any failure. reply_ holds the one current request.
 */
#include "table/WebPanel.h"

#include <QImage>
#include <QNetworkReply>

#include "protocol/Gbk.h"

namespace sorvik {

WebPanel::WebPanel(QWidget* parent) : QTextBrowser(parent) {
    setOpenLinks(false);  // the table never follows a link itself
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    network_.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

void WebPanel::Navigate(const QString& address) {
    if (reply_) {
        // Disconnecting before the abort keeps the old reply's finished signal from reporting an
        // error for the page that replaces it.
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
        reply_ = nullptr;
    }
    address_ = QUrl(address, QUrl::StrictMode);
    const QString scheme = address_.scheme().toLower();
    // A malformed address, one with no host, or any scheme other than http or https fails at once,
    // with no request sent.
    if (!address_.isValid() || address_.host().isEmpty() || (scheme != "http" && scheme != "https")) {
        emit navigateError();
        return;
    }
    QNetworkRequest request(address_);
    request.setTransferTimeout(kTimeoutMs);
    request.setMaximumRedirectsAllowed(5);
    reply_ = network_.get(request);
    QNetworkReply* reply = reply_;
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64) {
        // The download is stopped as soon as more than kPageLimit bytes have arrived; the finished
        // handler then sees an error.
        if (received > kPageLimit) reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        // A reply that a later Navigate has replaced is only deleted, never shown.
        if (reply != reply_) return;
        reply_ = nullptr;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status >= 400) {
            emit navigateError();
            return;
        }
        const QByteArray body = reply->readAll();
        // The body's size is checked again because the progress check can come after the data is
        // already in.
        if (body.size() > kPageLimit) {
            emit navigateError();
            return;
        }
        const QString text = DecodePage(body, reply->header(QNetworkRequest::ContentTypeHeader).toByteArray());
        if (reply->header(QNetworkRequest::ContentTypeHeader).toByteArray().toLower().startsWith("text/plain"))
            setPlainText(text);
        else
            setHtml(text);
        emit documentComplete();
    });
}

// Every image a page asks for becomes a 1 × 1 transparent image and any other resource a single
// space, so showing a page never fetches anything.
QVariant WebPanel::loadResource(int type, const QUrl&) {
    if (type == QTextDocument::ImageResource) {
        QImage blank(1, 1, QImage::Format_ARGB32);
        blank.fill(Qt::transparent);
        return blank;
    }
    return QString(QLatin1Char(' '));
}

QString DecodePage(const QByteArray& body, const QByteArray& contentType) {
    // The charset is searched for in the Content-Type header and the body's first 1024 bytes, in
    // lower case. For example, "text/html; charset=GB2312" leaves "=gb2312" in the 16 bytes after
    // it, which contains "gb".
    const QByteArray head = (contentType + ' ' + body.left(1024)).toLower();
    const qsizetype at = head.indexOf("charset");
    if (at >= 0) {
        const QByteArray rest = head.mid(at + 7, 16);
        if (rest.contains("gb")) return gbk::Decode(body.constData(), static_cast<size_t>(body.size()));
    }
    // Without a charset mentioning "gb", the body is read as UTF-8.
    return QString::fromUtf8(body);
}

}  // namespace sorvik
