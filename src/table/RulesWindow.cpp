/*
 * Builds the rules page as HTML in a text browser: fixed text about a hand and the buttons, around
 * a table of the hand kinds, each drawn with three example cards. Card pictures come from the
 * picture source through the card-picture number table. They are registered in the browser's
 * document under "card:<number>" names so the HTML can refer to them. A card with no picture is
 * written as text instead.
 */
#include "table/RulesWindow.h"

#include <QUrl>

#include "game/core/TableState.h"

namespace sorvik {
namespace {

// One row of the hands table: its name, its rule text and three example cards given as rank and
// suit bit pairs.
struct HandKind {
    const char* name;
    const char* says;
    int cards[3][2];  // rank, suit bit
};

// From the strongest down, each with an example.
constexpr HandKind kHands[] = {
    {"豹子", "三张点数相同。", {{14, 8}, {14, 4}, {14, 1}}},
    {"顺金", "同花色的三张连牌。", {{12, 4}, {11, 4}, {10, 4}}},
    {"金花", "同花色，不连。", {{13, 2}, {9, 2}, {4, 2}}},
    {"顺子", "三张连牌，花色不同；A23最小，QKA最大。", {{9, 8}, {8, 1}, {7, 4}}},
    {"对子", "两张点数相同。", {{10, 1}, {10, 2}, {6, 8}}},
    {"单张", "以上都不是，比最大的一张。", {{14, 2}, {11, 1}, {5, 4}}},
};

// Packs the rank above the low byte and the suit bit into it, the code that CardPictureNumber and
// CardText take. For example, rank 14 with suit bit 8 gives 14 × 256 + 8 = 3592.
int32_t Code(int rank, int suitBit) { return rank << 8 | suitBit; }

QString HandsTable(QTextDocument* document, const PictureSource* pictures, const PictureTables& tables) {
    QString html = QStringLiteral("<table cellspacing='4'>");
    for (const HandKind& hand : kHands) {
        html += QStringLiteral("<tr><td><b>%1</b></td><td>").arg(QString::fromUtf8(hand.name));
        for (const auto& card : hand.cards) {
            const int32_t code = Code(card[0], card[1]);
            // With no picture source, or a null picture, the card falls back to its text form
            // below.
            const QPixmap face = pictures ? pictures->Picture(tables.CardPictures[CardPictureNumber(code)]) : QPixmap();
            if (face.isNull()) {
                html += CardText(code) + QLatin1Char(' ');
                continue;
            }
            const QUrl name(QStringLiteral("card:%1").arg(CardPictureNumber(code)));
            // The image is stored in the document under its name, so the img tag below resolves
            // from the document and nothing is loaded from outside.
            document->addResource(QTextDocument::ImageResource, name, face.toImage());
            // The width and height attributes fix the drawn size at 36 by 48, whatever the
            // picture's own pixel size.
            html += QStringLiteral("<img src='%1' width='36' height='48'> ").arg(name.toString());
        }
        html += QStringLiteral("</td><td>%1</td></tr>").arg(QString::fromUtf8(hand.says));
    }
    return html + QStringLiteral("</table>");
}

constexpr const char* kHowAHandGoes =
    "<h3>一局怎么玩</h3>"
    "<p>四人一桌。每局开始每人先下底注，各发三张牌，牌面朝下。轮到您时，行动按钮亮起，"
    "15秒内不选，系统替您放弃。</p>"
    "<p>可以先看牌再下注；看过牌的人下注加倍。比牌时两人亮牌，小的一方出局。"
    "彩池达到房间上限时自动开牌。最后留下的人，或开牌时最大的人，赢得彩池。"
    "输赢由服务器结算，结束后桌上显示本局小结。</p>"
    "<h3>牌型大小（从大到小）</h3>";

constexpr const char* kButtons =
    "<h3>按钮</h3>"
    "<p><b>放弃</b> 放弃本局，已下的注不退。<b>看牌</b> 看自己的三张牌。"
    "<b>跟注</b> 跟上一家的注。<b>10 / 20 / 50</b> 加注后再跟注。<b>最大 / 最小</b> 下最大或最小的注。"
    "<b>比牌</b> 与一位对手比牌，桌上出现标记时点选对手。</p>"
    "<p><b>开始 / 继续</b> 准备下一局。<b>聊天</b> 打开聊天记录。<b>发送</b> 发出输入框里的话。"
    "<b>短语1 / 短语2</b> 常用短语，双击发送。<b>设置</b> 音乐、音效和桌面背景。"
    "<b>隐藏</b> 把窗口缩到任务栏。<b>战绩</b> 本局的账单。<b>历史</b> 本桌每局的输赢。"
    "<b>计分</b> 鼠标停在上面显示各人上局和累计得分。<b>规则</b> 本说明。<b>退出</b> 离开本桌。</p>"
    "<p>点击其他玩家的头像可以对他说悄悄话；视频下方的小图标可以放大视频或拍照。</p>";

}  // namespace

RulesWindow::RulesWindow(const PictureSource* pictures, const PictureTables& tables, const LayoutScale& scale,
                         QWidget* owner)
    : RecordWindow(QStringLiteral("规则"), QSize(560, 440), &scale, owner) {
    Text = new QTextBrowser(this);
    // The browser sits below a 30-unit band scaled by ScaleY, with 8-pixel margins on the sides
    // and at the bottom.
    Text->setGeometry(8, qRound(30 * scale.ScaleY), width() - 16, height() - 8 - qRound(30 * scale.ScaleY));
    // Links in the text are not followed when clicked.
    Text->setOpenLinks(false);
    Text->setHtml(QString::fromUtf8(kHowAHandGoes) + HandsTable(Text->document(), pictures, tables) +
                  QString::fromUtf8(kButtons));
}

}  // namespace sorvik
