#pragma once
// Frames written by hand from the message layouts: for each, the bytes at their offsets and
// zeros elsewhere (text in GBK, numbers as the layout says). Neither the client's readers nor
// the server's writers make them, so a mistake the two share shows against these: the server's
// tests compare what it writes, the client's tests what it reads.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace sorvik::golden {

using Bytes = std::array<uint8_t, 272>;

inline Bytes Frame(std::initializer_list<std::pair<int, std::vector<uint8_t>>> parts) {
    Bytes f{};
    for (const auto& [at, bytes] : parts)
        for (size_t i = 0; i < bytes.size(); ++i) f[size_t(at) + i] = bytes[i];
    return f;
}

// Login reply (18), accepted: [11] countdown 10, [15] result 1, [16..] the page address.
inline const Bytes kLoginAccepted = Frame({{3, {18}},
                                           {11, {10}},
                                           {15, {1}},
                                           {16, {'h', 't', 't', 'p', ':', '/', '/', '1', '2', '7', '.', '0', '.', '0',
                                                 '.', '1', '/', 'n', 'e', 'w', 's'}}});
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

}  // namespace sorvik::golden
