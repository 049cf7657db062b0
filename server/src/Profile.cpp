/*
 * Builds player profiles for two kinds of seat. For a human, AccountBook keeps one Profile per
 * login name in a map: Login creates it on first use from a hash of the name, and Load then
 * overwrites the money and counters with what the ledger holds. For a bot, MakeBotProfile builds a
 * fresh Profile from the table's random generator and does not store it.
 */
#include "Profile.h"

namespace sorvik::server {

namespace {

const char* const kCities[] = {"北京", "上海", "广州", "深圳", "杭州", "成都", "武汉", "南京"};

// The 32-bit FNV-1a hash: each byte is XORed in, then the value is multiplied. The same name
// always gives the same face, sex and city.
uint32_t NameHash(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

}  // namespace

// Login with reserve 0 creates the entry if needed. Its increment of logins is then overwritten by
// the ledger's count, so the ledger's figures win.
Profile& AccountBook::Load(const AccountRecord& record) {
    Profile& p = Login(record.name, 0);
    p.ledgerName = record.name;
    p.coins = record.coins;
    p.points = record.points;
    p.wins = int32_t(record.wins);
    p.losses = int32_t(record.losses);
    p.logins = int32_t(record.logins);
    return p;
}

Profile& AccountBook::Login(const std::string& account, int64_t reserve) {
    // try_emplace leaves an existing profile untouched, so only a new name gets the derived fields
    // below.
    auto [it, created] = accounts_.try_emplace(account);
    Profile& p = it->second;
    if (created) {
        const uint32_t h = NameHash(account);
        p.account = account;
        p.nick = QString::fromStdString(account);
        // The hash's bits pick the fields. For example, h = 0x305: bit 0 is 1, so the player is
        // female; 0x305 >> 1 = 386, and 386 % 10 = 6, giving face "w7"; 0x305 >> 8 = 3 selects
        // kCities[3].
        p.male = (h & 1) == 0;
        p.face = std::string(p.male ? "m" : "w") + std::to_string(1 + (h >> 1) % 10);
        p.location = QString::fromUtf8(kCities[(h >> 8) % 8]);
        p.title = QString::fromUtf8("玩家");
        p.coins = startingCoins_;
    }
    // This also runs for an existing account. A player who has fallen below the table's reserve is
    // topped back up to the starting coins, not by the difference.
    if (p.coins < reserve) p.coins = startingCoins_;
    ++p.logins;
    return p;
}

Profile* AccountBook::Find(const std::string& account) {
    auto it = accounts_.find(account);
    return it == accounts_.end() ? nullptr : &it->second;
}

Profile MakeBotProfile(int tableId, int seat, int64_t coins, Rng& rng) {
    static const char* const kNames[] = {"小龙", "阿福", "老王", "小美", "大刘", "阿珍", "小虎", "老陈"};
    static const char* const kSeatDigits[] = {"一", "二", "三", "四"};
    Profile p;
    p.bot = true;
    // A seat's account name depends only on table and seat, for example table 3, seat 1 gives
    // "bot-3-2". The nickname gets the seat's digit, masked to 0..3 by seat & 3.
    p.account = "bot-" + std::to_string(tableId) + "-" + std::to_string(seat + 1);
    const uint32_t pick = rng.Below(8);
    p.male = pick % 2 == 0;
    p.nick = QString::fromUtf8(kNames[pick]) + QString::fromUtf8(kSeatDigits[seat & 3]);
    p.face = std::string(p.male ? "m" : "w") + std::to_string(1 + rng.Below(10));
    p.location = QString::fromUtf8(kCities[rng.Below(8)]);
    p.title = QString::fromUtf8("机器人");
    p.points = rng.Below(20000);
    p.coins = coins;
    return p;
}

}  // namespace sorvik::server
