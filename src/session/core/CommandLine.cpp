/*
 * Reads the lobby's "$"-terminated command line into StartupParameters, hides the login key in the
 * process's own arguments and builds the login frame from a name and key. ParseCommandLine takes
 * fields one at a time, converting the three numeric ones through ToInt16 and the flag through
 * LeadingValue.
 */
#include "session/core/CommandLine.h"

#include <cmath>

#include "protocol/Gbk.h"
#include "protocol/Messages.h"

namespace sorvik {

std::optional<int16_t> ToInt16(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    // For example "2.5" becomes 2 and "3.5" becomes 4, while "32767.5" becomes 32768 and is
    // refused below.
    const double r = std::nearbyint(v);  // the default rounding mode rounds halves to even
    if (r < -32768.0 || r > 32767.0) return std::nullopt;
    return static_cast<int16_t>(r);
}

double LeadingValue(const QString& text) {
    const QString t = text.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t[end] == '+' || t[end] == '-')) ++end;
    bool digits = false, point = false;
    while (end < t.size()) {
        // Only ASCII digits count, and a second point ends the number, so "12.5.3x" reads as 12.5
        // and "1e3" as 1.
        if (t[end].isDigit() && t[end].unicode() < 0x80) {
            digits = true;
        } else if (t[end] == '.' && !point) {
            point = true;
        } else {
            break;
        }
        ++end;
    }
    // A lone sign or point, or an empty text, gives 0.
    if (!digits) return 0.0;
    return t.left(end).toDouble();
}

std::optional<StartupParameters> ParseCommandLine(const QString& line, QString* lobbyTitleRead) {
    QString rest = line.trimmed();
    // Cuts the text before the next "$" into field and drops it along with the "$"; with no "$"
    // left it fails, which is how a line with too few fields is refused.
    auto next = [&rest](QString& field) {
        const qsizetype dollar = rest.indexOf('$');
        if (dollar < 0) return false;
        field = rest.left(dollar);
        rest = rest.mid(dollar + 1);
        return true;
    };
    auto number = [&next](int16_t& out) {
        QString field;
        if (!next(field)) return false;
        const auto value = ToInt16(field);
        if (!value) return false;
        out = *value;
        return true;
    };
    StartupParameters p;
    QString flag;
    if (!next(p.UserName) || !next(p.LoginKey) || !next(p.ServerHost) || !number(p.ServerPort) ||
        !next(p.LocationText) || !number(p.ProxyType) || !next(p.ProxyHost) || !number(p.ProxyPort) ||
        !next(p.ProxyUser) || !next(p.ProxyPassword))
        return std::nullopt;
    // Lengths are kept as unsigned bytes, as the proxy's authentication message carries them;
    // a longer text cannot be sent and fails the start.
    if (p.ProxyUser.size() > 255 || p.ProxyPassword.size() > 255) return std::nullopt;
    p.ProxyUserLength = static_cast<uint8_t>(p.ProxyUser.size());
    p.ProxyPasswordLength = static_cast<uint8_t>(p.ProxyPassword.size());
    if (!next(flag)) return std::nullopt;
    // Only a leading value of exactly 1 sets the flag: "1", "1.0" and "1abc" do, while "2", "0.5"
    // and "" do not.
    p.CustomTitles = LeadingValue(flag) == 1.0;
    if (!next(p.LobbyTitle)) return std::nullopt;
    if (lobbyTitleRead) *lobbyTitleRead = p.LobbyTitle;
    if (!next(p.TableCaption)) return std::nullopt;
    // Text after the thirteenth "$" would be a fourteenth field, so the line is refused.
    if (!rest.isEmpty()) return std::nullopt;
    return p;
}

void HideLoginKeyArgument(int argc, char** argv) {
    int dollars = 0;
    // The "$" count carries across arguments, so every character between the first and second "$"
    // is starred even when they are in different arguments, and the scan stops at the second.
    for (int i = 1; i < argc && argv[i]; ++i) {
        for (char* c = argv[i]; *c; ++c) {
            if (*c == '$') {
                if (++dollars == 2) return;
            } else if (dollars == 1) {
                *c = '*';
            }
        }
    }
}

std::optional<PacketFrame> BuildLoginFrame(const QString& userName, const QString& key) {
    // Sizes count UTF-16 units; each key character must then map to a single GBK byte.
    if (userName.size() > 16 || key.size() > 240) return std::nullopt;
    protocol::Login login;
    login.name = userName;
    for (QChar c : key) {
        if (!gbk::IsSingleByte(c)) return std::nullopt;
        login.key.append(static_cast<char>(gbk::CodeOf(c)));
    }
    return login.Encode();
}

}  // namespace sorvik
