/*
 * Helpers around the table state: seat bits to positions seen from the local seat, clearing a
 * seat, card codes to pictures and text, hand sorting, profile filling and the formatting the
 * labels use.
 */
#include "game/core/TableState.h"

#include <cmath>

#include "protocol/Gbk.h"

namespace sorvik {

// Gives the index of the highest set bit, e.g. 8 gives 3; 0 and 1 both give 0.
uint8_t BitIndex(int mask) {
    uint8_t steps = 0;
    while (mask > 1) {
        mask /= 2;
        ++steps;
    }
    return steps;
}

int TableState::PositionOfSeat(uint8_t seatByte) const {
    // Positions count from the local seat: with SeatBit 4 (index 2), seat byte 1 (index 0) is
    // position (0 + 4 − 2) % 4 = 2, and the local seat is always 0.
    return (BitIndex(seatByte & 0x0F) + 4 - BitIndex(Seats[0].SeatBit)) % 4;
}

void TableState::ClearSeat(int position) {
    Seats.at(position).AccountName.clear();
    SeatProfile& p = Profiles.at(position);
    p.NickName.clear();
    p.FaceId.clear();
    p.Location.clear();
    p.LevelTitle.clear();
    p.IsMale = 0;
    p.Points = p.Credit = p.Coins = p.Extra1 = p.Extra2 = p.Extra3 = p.Extra4 = 0;
    p.Logins = p.Drops = p.Wins = p.Losses = 0;
}

int CardPictureNumber(int32_t code) {
    int rank = CardRank(code);
    // A two moves above the ace at 14, so with suit bit 4 (index 2) a two is picture 15 + 32 = 47.
    if (rank == 2) rank = 15;
    return rank + 16 * BitIndex(code & 0x0F);
}

QString CardText(int32_t code) {
    static const char* const kSuits[4] = {"♦", "♣", "♥", "♠"};
    static const char* const kFaces[4] = {"J", "Q", "K", "A"};
    const int rank = CardRank(code);
    const QString face = rank >= 11 && rank <= 14 ? QString::fromLatin1(kFaces[rank - 11]) : QString::number(rank);
    return QString::fromUtf8(kSuits[BitIndex(code & 0x0F) & 3]) + face;
}

int32_t CardCodeOf(uint32_t raw) {
    // A raw value with the top bit set would turn negative as int32_t, so it is a fault instead.
    if (raw >= 0x80000000u) throw DispatchFault("card code out of range");
    return static_cast<int32_t>(raw);
}

bool IsDrawableCardPicture(int number) {
    // 16 to 18 are allowed though their low four bits are under 3.
    if (number == 16 || number == 17 || number == 18) return true;
    return number >= 0 && number <= 63 && (number & 0x0F) >= 3;
}

unsigned SortHandCodes(std::array<int32_t, 3>& codes) {
    const std::array<int32_t, 3> before = codes;
    // Descending by rank: the first pass brings the highest rank to the front, the second orders
    // the last two, and equal ranks are not swapped; ranks 5, 9, 7 become 9, 7, 5 and the mask is
    // 0b111.
    for (int e = 0; e <= 1; ++e)
        for (int i = 1; i <= 2; ++i)
            if (CardRank(codes[e]) < CardRank(codes[i])) std::swap(codes[e], codes[i]);
    unsigned changed = 0;
    for (int e = 0; e < 3; ++e)
        if (codes[e] != before[e]) changed |= 1u << e;
    return changed;
}

void FillProfile(SeatProfile& p, const protocol::UserInfo& info) {
    p.NickName = info.nick;
    // An empty face code becomes "m1", which AvatarIndex turns into 0.
    p.FaceId = info.face.isEmpty() ? QStringLiteral("m1") : info.face;
    p.IsMale = info.male;
    p.Location = info.location;
    p.Points = static_cast<double>(info.points);
    p.Credit = static_cast<double>(info.credit);
    p.Coins = static_cast<double>(info.coins);
    p.Extra1 = static_cast<double>(info.extra1);
    p.LevelTitle = info.levelTitle;
    p.Extra2 = static_cast<double>(info.extra2);
    p.Extra3 = static_cast<double>(info.extra3);
    p.Extra4 = static_cast<double>(info.extra4);
    p.Logins = static_cast<int32_t>(info.logins);
    p.Drops = static_cast<int32_t>(info.drops);
    p.Wins = static_cast<int32_t>(info.wins);
    p.Losses = static_cast<int32_t>(info.losses);
    p.Account = info.account;
    p.Title = info.title;
    p.Extra5 = info.extra5;
    p.Extra6 = info.extra6;
    p.Extra7 = static_cast<double>(info.extra7);
}

// Truncates toward zero and prints no decimals: 1234.9 shows as 1234.
QString PlainAmount(double value) { return QString::number(std::trunc(value), 'f', 0); }

QString PadLeft(const QString& text, int n) {
    if (text.size() >= n) return text;
    return QString(n - text.size(), ' ') + text;
}

QStringList WrapIntoList(const QString& input, int width) {
    QStringList lines;
    QString text = input;
    // Text from the first NUL on is dropped.
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0) text.truncate(nul);
    const int n = static_cast<int>(text.size());
    if (n == 0) return lines;
    // 1-based walk as the list has always wrapped: the line is emitted before character i
    // is counted.
    auto chars = [&](int from, int to) { return text.mid(from - 1, to - from + 1); };
    int w = 0;
    int c = 1;
    // The first line keeps the character it breaks at, while later lines start with a space and
    // stop before it: "abcdef" at width 2 gives "abc", " d" and " ef".
    for (int i = 1; i <= n; ++i) {
        if (i == n || w >= width) {
            if (c == 1) {
                lines << chars(c, i);
                c = i + 1;
            } else if (i == n) {
                lines << " " + chars(c, n);
                c = i;
            } else {
                lines << " " + chars(c, i - 1);
                c = i;
            }
            w = 0;
        }
        // Characters gbk::IsSingleByte accepts count 1 and others 2, added after the break check.
        w += gbk::IsSingleByte(text[i - 1]) ? 1 : 2;
    }
    return lines;
}

}  // namespace sorvik
