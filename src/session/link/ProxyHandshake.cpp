// Reaching the game server through a SOCKS5 proxy with user-name and password
// authentication: three messages out, three replies judged, then the login frame through
// the tunnel.

#include "session/link/ProxyHandshake.h"

#include <QStringList>

#include "protocol/Gbk.h"
#include "session/link/Pump.h"

namespace sorvik {
namespace {

// The host as four decimal parts, or nothing when it is not written that way.
std::optional<std::array<uint8_t, 4>> DottedParts(const QString& host) {
    const QStringList parts = host.split('.');
    if (parts.size() != 4) return std::nullopt;
    std::array<uint8_t, 4> bytes{};
    for (int i = 0; i < 4; ++i) {
        const QString& part = parts[i];
        if (part.isEmpty()) return std::nullopt;
        for (QChar c : part)
            if (c < '0' || c > '9') return std::nullopt;
        bool ok = false;
        const int value = part.toInt(&ok);
        bytes[i] = ok && value >= 0 && value <= 255 ? static_cast<uint8_t>(value) : 0;
    }
    return bytes;
}

// One byte per character; a character without a single-byte code leaves its byte at 0.
void AppendSingleBytes(std::string& out, const QString& text, int count) {
    for (int i = 0; i < count; ++i) {
        // Positions past the text's end also add a 0, so exactly `count` bytes are appended
        // whatever the text's length.
        const uint16_t code = i < text.size() ? gbk::CodeOf(text[i]) : 0;
        out.push_back(static_cast<char>(code <= 0xFF ? code : 0));
    }
}

// Length of a complete connect reply, or 0 while it is still arriving.
int ConnectReplyLength(const ByteRing<kHandshakeSize>& b) {
    // Five bytes are needed before the length is known: version, status, reserved, address type,
    // and the first address byte, which is the name length for type 0x03.
    const int pending = b.Pending();
    if (pending < 5) return 0;
    const uint8_t type = b.Data[(b.Read + 3) % kHandshakeSize];
    const int address = type == 0x01   ? 4
                        : type == 0x04 ? 16
                        : type == 0x03 ? 1 + b.Data[(b.Read + 4) % kHandshakeSize]
                                       : 4;
    // Four header bytes, the address, then a two-byte port. For an IPv4 reply that is 4+4+2 = 10
    // bytes; for a 7-character name it is 4+8+2 = 14.
    const int length = 4 + address + 2;
    return pending >= length ? length : 0;
}

}  // namespace

ProxyHandshake::ProxyHandshake(Connection& connection, EventLoop& loop, Transport& transport, PumpState& pump,
                               const StartupParameters& params, Lobby& lobby, SessionHost& host, Desktop& desktop,
                               Pump& timer)
    : connection_(connection),
      loop_(loop),
      transport_(transport),
      pump_(pump),
      params_(params),
      lobby_(lobby),
      host_(host),
      desktop_(desktop),
      timer_(timer) {}

void ProxyHandshake::ConnectViaProxy() {
    // Turned off so that incoming bytes are judged as handshake replies. HandshakeReceived turns
    // it back on once the connect reply is complete.
    transport_.RingReceive = false;
    connection_.Winsock1.SetRemote(params_.ProxyHost.toStdString(), params_.ProxyPort);
    connection_.Winsock1.Connect();
    // Advancing the epoch marks this attempt. An attempt started later, or a table change, moves
    // an epoch and makes this one return without acting.
    connection_.ConnectEpoch.Advance();
    const Epoch::Mark connect = connection_.ConnectEpoch.Now(), table = connection_.TableEpoch.Now();
    // The same bounded wait as the direct connection; a newer attempt takes over.
    const bool up = loop_.WaitUntil(
        [&] {
            return connection_.Winsock1.State() == kSocketConnected || connection_.ConnectEpoch.Moved(connect) ||
                   connection_.TableEpoch.Moved(table);
        },
        kConnectWaitSeconds);
    if (connection_.ConnectEpoch.Moved(connect) || connection_.TableEpoch.Moved(table)) return;
    if (!up) {
        // When no lobby window is found the program ends. Otherwise the player is sent back to the
        // lobby with a system message.
        if (!lobby_.LobbyFound()) lobby_.EndProgram(0);
        host_.LeaveToLobby();
        host_.SystemMessage(0, QStringLiteral("连接服务器超时，请重新入座！"));
        return;
    }
    pump_.LoginPending = true;
    transport_.HandshakeStep = 0;
    transport_.ResetHandshakeBuffer();
    // The step is set to 1, and SendHandshake(1) moves it on to 2, the state that waits for the
    // greeting reply.
    transport_.HandshakeStep = 1;
    SendHandshake(1);
    // Arms the pump's link watch, which acts if the socket stops being connected.
    transport_.Slots.ExitClock.Arm();
}

void ProxyHandshake::SendHandshake(uint8_t step) {
    std::string message;
    switch (step) {
        // SOCKS5 greeting offering two methods: 0x00 (none) and 0x02 (user name and password).
        case 1: message = {0x05, 0x02, 0x00, 0x02}; break;
        case 3:
            // Version 0x01 of the user-name and password exchange, with each field preceded by its
            // length byte. The lengths come from the parameters, not from the strings.
            message.push_back(0x01);
            message.push_back(static_cast<char>(params_.ProxyUserLength));
            AppendSingleBytes(message, params_.ProxyUser, params_.ProxyUserLength);
            message.push_back(static_cast<char>(params_.ProxyPasswordLength));
            AppendSingleBytes(message, params_.ProxyPassword, params_.ProxyPasswordLength);
            break;
        case 5: {
            // SOCKS5 CONNECT request. The address type is 0x01 for four dotted bytes or 0x03 for a
            // name of at most 255 bytes.
            message = {0x05, 0x01, 0x00};
            if (const auto parts = DottedParts(params_.ServerHost)) {
                message.push_back(0x01);
                for (uint8_t b : *parts) message.push_back(static_cast<char>(b));
            } else {
                // A name: the proxy resolves it.
                const QByteArray name = params_.ServerHost.toUtf8().left(255);
                message.push_back(0x03);
                message.push_back(static_cast<char>(name.size()));
                message.append(name.constData(), static_cast<size_t>(name.size()));
            }
            // The port goes out high byte first: 8000 (0x1F40) is sent as 0x1F, 0x40.
            const uint16_t port = static_cast<uint16_t>(params_.ServerPort);
            message.push_back(static_cast<char>(port >> 8));
            message.push_back(static_cast<char>(port & 0xFF));
            break;
        }
        default: return;
    }
    // Emptying the buffer before sending means the reply starts at Read, which the judging in
    // HandshakeReceived relies on.
    transport_.ResetHandshakeBuffer();
    connection_.Winsock1.SendData(reinterpret_cast<const uint8_t*>(message.data()), message.size());
    // The step becomes 2, 4 or 6, the only states in which HandshakeReceived looks at the buffer.
    // An unknown step returns earlier and leaves the state unchanged.
    transport_.HandshakeStep = static_cast<uint8_t>(step + 1);
}

void ProxyHandshake::HandshakeReceived() {
    ByteRing<kHandshakeSize>& b = transport_.HandshakeBuffer;
    const uint8_t step = transport_.HandshakeStep;
    // Odd steps mean a message is being sent and no reply is due, so bytes that arrive then wait
    // in the buffer.
    if (step != 2 && step != 4 && step != 6) return;
    // A reply is judged by its first two bytes, once both are here.
    if (b.Pending() < 2) return;
    const uint8_t b0 = b.Data[b.Read];
    const uint8_t b1 = b.Data[(b.Read + 1) % kHandshakeSize];
    QString refusal;
    if (step == 2) {
        // The proxy picked user name and password, so the credentials go next.
        if (b0 == 0x05 && b1 == 0x02) return SendHandshake(3);
        // The proxy needs no authentication, so the connect request goes straight away.
        if (b0 == 0x05 && b1 == 0x00) return SendHandshake(5);
        refusal = QStringLiteral("请求代理失败！");
    } else if (step == 4) {
        if (b0 == 0x01 && b1 == 0x00) return SendHandshake(5);
        refusal = QStringLiteral("代理服务器用户验证失败！");
    } else {
        if (b0 == 0x05 && b1 == 0x00) {
            // The whole reply first: the server's first bytes may follow it in the same block,
            // and they belong to the frame stream.
            const int length = ConnectReplyLength(b);
            // An incomplete reply is left in the buffer; the next arrival calls this again and it
            // is re-judged from its first two bytes.
            if (length == 0) return;
            std::array<uint8_t, kHandshakeSize> rest;
            // Bytes beyond the reply are copied out before the buffer is emptied so they are not
            // lost.
            const int extra = b.Pending() - length;
            for (int i = 0; i < extra; ++i) rest[i] = b.Data[(b.Read + length + i) % kHandshakeSize];
            b.Read = b.Write;
            // From here on, arriving bytes go to the frame stream, before the login frame is sent.
            transport_.RingReceive = true;
            lobby_.NotifyLobby(kLobbyConnected);
            host_.ClearSystemMessages(0);
            host_.SystemMessage(0, QStringLiteral("连接代理服务器成功！"));
            connection_.Winsock1.SendData(connection_.LoginFrame.data(), connection_.LoginFrame.size());
            timer_.StartPump();
            // The saved server bytes are replayed as a new arrival, after the login frame and
            // after the pump has started.
            if (extra > 0) connection_.OnDataArrival(rest.data(), static_cast<size_t>(extra));
            return;
        }
        refusal = QStringLiteral("通过代理连接主站失败！");
    }
    // Step 0 stops any further reply handling until a new handshake starts; the socket is then
    // closed.
    transport_.HandshakeStep = 0;
    desktop_.ShowMessage(refusal, QString::fromUtf8(kProgramTitle), MessageButtons::Ok);
    connection_.Winsock1.Close();
}

}  // namespace sorvik
