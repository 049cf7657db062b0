// libFuzzer target: any bytes as the lobby's 13-field command line, read as UTF-8 and as
// Latin-1 text, through the parser and on to the login frame, as the start-up uses them.
// Besides the sanitizers, checks on what a successful parse gives back: exactly 13 fields,
// no "$" inside a text field, the proxy lengths matching their texts, field 12 reported, and
// the numbers being what their fields say.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "session/core/CommandLine.h"

using namespace sorvik;

namespace {

void Check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "command-line: %s\n", what);
    std::abort();
}

void Parse(const QString& line) {
    QString titleRead;
    const auto p = ParseCommandLine(line, &titleRead);
    // The flag and the numbers are read leniently elsewhere too: any text gives an answer.
    (void)LeadingValue(line);
    (void)ToInt16(line);
    if (!p) return;
    const QString trimmed = line.trimmed();
    Check(trimmed.count(QLatin1Char('$')) == 13 && trimmed.endsWith(QLatin1Char('$')),
          "accepted a line that is not 13 \"$\"-ended fields");
    const QString fields = trimmed.chopped(1);
    const QStringList parts = fields.split(QLatin1Char('$'));
    Check(parts.size() == 13, "the fields do not split in 13");
    const QString* texts[] = {&p->UserName,  &p->LoginKey,      &p->ServerHost, &p->LocationText, &p->ProxyHost,
                              &p->ProxyUser, &p->ProxyPassword, &p->LobbyTitle, &p->TableCaption};
    for (const QString* t : texts) Check(!t->contains(QLatin1Char('$')), "a text field holds a \"$\"");
    Check(p->UserName == parts[0] && p->LoginKey == parts[1] && p->ServerHost == parts[2] &&
              p->LocationText == parts[4] && p->ProxyHost == parts[6] && p->ProxyUser == parts[8] &&
              p->ProxyPassword == parts[9] && p->LobbyTitle == parts[11] && p->TableCaption == parts[12],
          "a text field is not the text between its \"$\"s");
    Check(titleRead == p->LobbyTitle, "field 12 was not reported");
    Check(p->ProxyUserLength == p->ProxyUser.size() && p->ProxyPasswordLength == p->ProxyPassword.size(),
          "a proxy length does not match its text");
    Check(ToInt16(parts[3]) == p->ServerPort && ToInt16(parts[5]) == p->ProxyType && ToInt16(parts[7]) == p->ProxyPort,
          "a number is not what its field says");
    Check(p->CustomTitles == (LeadingValue(parts[10]) == 1.0), "the custom-titles flag is not its field's");
    // The start-up builds the login frame from the name and the key next.
    if (const auto frame = BuildLoginFrame(p->UserName, p->LoginKey)) {
        Check((*frame)[3] == msg::Login, "the login frame's type");
        Check(p->UserName.size() <= 16 && p->LoginKey.size() <= 240, "a login frame for texts that do not fit");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    const auto n = static_cast<qsizetype>(size);
    Parse(QString::fromUtf8(text, n));
    Parse(QString::fromLatin1(text, n));
    return 0;
}
