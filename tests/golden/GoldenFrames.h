#pragma once
// Frames written by hand from the message layouts: for each, the bytes at their offsets and
// zeros elsewhere (text in GBK, numbers as the layout says). Neither the client's readers nor
// the server's writers make them, so a mistake the two share shows against these: the server's
// tests compare what it writes, the client's tests what it reads.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace sorvik::golden {

using Bytes = std::array<uint8_t, 272>;

// The bytes where `written` differs from `expected`, as "byte N: written W, expected E" lines;
// empty when they agree.
inline std::string Differences(const Bytes& written, const Bytes& expected) {
    std::string out;
    for (size_t i = 0; i < written.size(); ++i)
        if (written[i] != expected[i])
            out += "byte " + std::to_string(i) + ": written " + std::to_string(written[i]) + ", expected " +
                   std::to_string(expected[i]) + "\n";
    return out;
}

inline Bytes Frame(std::initializer_list<std::pair<int, std::vector<uint8_t>>> parts) {
    Bytes f{};
    for (const auto& [at, bytes] : parts)
        for (size_t i = 0; i < bytes.size(); ++i) f[size_t(at) + i] = bytes[i];
    return f;
}

// Login reply (18), accepted: [11] countdown 10, [15] result 1, [16..] the page address.
inline const Bytes kLoginAccepted =
    Frame({{3, {18}}, {11, {10}}, {15, {1}}, {16, {'h', 't', 't', 'p', ':', '/', '/', '1', '2', '7', '.',
                                                   '0', '.', '0', '.', '1', '/', 'n', 'e', 'w', 's'}}});
// Login reply (18), verification failed: result 3.
inline const Bytes kLoginRefused = Frame({{3, {18}}, {11, {10}}, {15, {3}}});
// Reconnect reply (29), refused: [15] 0.
inline const Bytes kReconnectRefused = Frame({{3, {29}}});
// Game start (1): [11] the first player's seat bit (seat 1 of 0..3: 0x02), [12..15] the base
// stake 100, big-endian.
inline const Bytes kGameStart = Frame({{3, {1}}, {11, {0x02}}, {12, {0x00, 0x00, 0x00, 0x64}}});
// A player left (21): [16..] the account "a2".
inline const Bytes kUserQuitA2 = Frame({{3, {21}}, {16, {'a', '2'}}});
// A player is ready (23): [15] 1, [16..] the account "a1".
inline const Bytes kReadyA1 = Frame({{3, {23}}, {15, {1}}, {16, {'a', '1'}}});
// The table ends (16) for coins: [15] 3, [6] the seats that remain 0x0D (seat bit 0x02 ran short).
inline const Bytes kTableEndCoins = Frame({{3, {16}}, {6, {0x0D}}, {15, {3}}});
// The table's notice (22): "服务器维护".
inline const Bytes kNotice = Frame({{3, {22}}, {16, {0xB7, 0xFE, 0xCE, 0xF1, 0xC6, 0xF7, 0xCE, 0xAC, 0xBB, 0xA4}}});
// A line from the table itself: chat (19) with no sender seat, "等待".
inline const Bytes kTableLine = Frame({{3, {19}}, {16, {0xB5, 0xC8, 0xB4, 0xFD}}});

// A player is described (20) to the client at seat bit 0x01 ([6]): nickname "小龙" (16..47),
// face "w3" (48..63), female ([64] 0), location "上海" (72..79), points 1000 (80..87), credit 100
// (88..95), coins 59999 (96..103), level title "第二级" (112..127), logins 7, drops 2, wins 300,
// losses 5 (152..167, 32-bit each), account "bot-1-2" (168..183), title "新手" (184..207),
// ready ([208] 1), at seat bit 0x02 ([226]). Numbers little-endian.
inline const Bytes kUserInfo = Frame({{3, {20}},
                                      {6, {0x01}},
                                      {16, {0xD0, 0xA1, 0xC1, 0xFA}},
                                      {48, {'w', '3'}},
                                      {72, {0xC9, 0xCF, 0xBA, 0xA3}},
                                      {80, {0xE8, 0x03}},
                                      {88, {0x64}},
                                      {96, {0x5F, 0xEA}},
                                      {112, {0xB5, 0xDA, 0xB6, 0xFE, 0xBC, 0xB6}},
                                      {152, {7, 0, 0, 0, 2, 0, 0, 0, 0x2C, 0x01, 0, 0, 5, 0, 0, 0}},
                                      {168, {'b', 'o', 't', '-', '1', '-', '2'}},
                                      {184, {0xD0, 0xC2, 0xCA, 0xD6}},
                                      {208, {1}},
                                      {226, {0x02}}});
// A turn update (6) to seat bit 0x01: it looked ([9] 2, actor and next 0x01), its cards at
// 20..31: A of spades (suit bit 0x08, rank 14), K of hearts (0x04, 13), 2 of diamonds (0x01,
// 2), each as 32 bits, suit bit in the low byte and rank in the next; the turn stays with it,
// offering give up and follow ([11] 0x05) at stake 20 ([15]).
inline const Bytes kLookedByMe = Frame({{3, {6}},
                                        {6, {0x01}},
                                        {9, {2}},
                                        {11, {0x05}},
                                        {12, {0x01}},
                                        {15, {20}},
                                        {20, {0x08, 0x0E, 0, 0, 0x04, 0x0D, 0, 0, 0x01, 0x02, 0, 0}}});
// A turn update (6): seat bit 0x02 staked ([9] 4) 20 units ([14]); next is seat bit 0x04 with
// give up and follow at stake 20.
inline const Bytes kStakeBySeat2 =
    Frame({{3, {6}}, {6, {0x02}}, {9, {4}}, {11, {0x05}}, {12, {0x04}}, {14, {20}}, {15, {20}}});
// A turn update (6): seat bit 0x02 gave up ([9] 1, nothing put in); next is seat bit 0x04
// with give up and follow at stake 20.
inline const Bytes kGiveUpBySeat2 = Frame({{3, {6}}, {6, {0x02}}, {9, {1}}, {11, {0x05}}, {12, {0x04}}, {15, {20}}});
// A turn update (6) to seat bit 0x01, which compared ([9] 8) for 40 units ([14]) with seat bit
// 0x04 and lost: the winner's entry at 16 (seat byte, then A of spades, K of hearts, Q of
// diamonds at 20..31), the loser's at 32 (2 of diamonds, 3 of hearts, 5 of spades at 36..47);
// next is seat bit 0x02 with give up and follow at stake 20.
inline const Bytes kCompareLostByMe = Frame({{3, {6}},
                                             {6, {0x01}},
                                             {9, {8}},
                                             {11, {0x05}},
                                             {12, {0x02}},
                                             {14, {40}},
                                             {15, {20}},
                                             {16, {0x04}},
                                             {20, {0x08, 14, 0, 0, 0x04, 13, 0, 0, 0x01, 12}},
                                             {32, {0x01}},
                                             {36, {0x01, 2, 0, 0, 0x04, 3, 0, 0, 0x08, 5}}});
// The same compare as a player outside it reads it: the two seats, no cards.
inline const Bytes kCompareSeenByOthers = Frame(
    {{3, {6}}, {6, {0x01}}, {9, {8}}, {11, {0x05}}, {12, {0x02}}, {14, {40}}, {15, {20}}, {16, {0x04}}, {32, {0x01}}});
// Chat (19) from seat bit 0x02 to everyone: "你好".
inline const Bytes kChatFromSeat2 = Frame({{3, {19}}, {6, {0x02}}, {16, {0xC4, 0xE3, 0xBA, 0xC3}}});

// The four results (9) of a hand won by seat bit 0x01 at a base stake of 100 ([8..11],
// big-endian): it won 3000 gross and 2910 after tax ([16] and [25] 1, magnitudes at 17..24 and
// 26..33, little-endian), each other seat lost 1000; [15] 1 (coins), [35] the winner, [91] the
// level.
inline Bytes Result(uint8_t seat, bool won, uint8_t lo, uint8_t hi, uint8_t finalLo, uint8_t finalHi, uint8_t level) {
    return Frame({{3, {9}},
                  {6, {seat}},
                  {8, {0, 0, 0, 100}},
                  {15, {1}},
                  {16, {uint8_t(won ? 1 : 0)}},
                  {17, {lo, hi}},
                  {25, {uint8_t(won ? 1 : 0)}},
                  {26, {finalLo, finalHi}},
                  {35, {0x01}},
                  {91, {level}}});
}
inline const std::array<Bytes, 4> kResults = {
    Result(0x01, true, 0xB8, 0x0B, 0x5E, 0x0B, 3), Result(0x02, false, 0xE8, 0x03, 0xE8, 0x03, 1),
    Result(0x04, false, 0xE8, 0x03, 0xE8, 0x03, 1), Result(0x08, false, 0xE8, 0x03, 0xE8, 0x03, 1)};

// From the client. The login (18): account "alice" from [16], key "k3y" from [32].
inline const Bytes kLogin = Frame({{3, {18}}, {16, {'a', 'l', 'i', 'c', 'e'}}, {32, {'k', '3', 'y'}}});
// Follow (7) of 20 units from seat bit 0x01: [9] 4, [15] 20.
inline const Bytes kFollow20 = Frame({{3, {7}}, {6, {0x01}}, {9, {4}}, {15, {20}}});
// Ready (16, [15] 1) and leave (16, [15] 0) from seat bit 0x01; keep-alive (24).
inline const Bytes kReady = Frame({{3, {16}}, {6, {0x01}}, {15, {1}}});
inline const Bytes kLeave = Frame({{3, {16}}, {6, {0x01}}});
inline const Bytes kKeepAlive = Frame({{3, {24}}, {6, {0x01}}});
// Chat (19) to everyone from seat bit 0x01, whose nickname is "N0": "N0说道： hi".
inline const Bytes kChatFromN0 =
    Frame({{3, {19}}, {6, {0x01}}, {16, {'N', '0', 0xCB, 0xB5, 0xB5, 0xC0, 0xA3, 0xBA, 0x20, 'h', 'i'}}});

}  // namespace sorvik::golden
