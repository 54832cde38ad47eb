/*
 * Builds one table of key names for codes 0 to 191 and turns its entries into display and label
 * text. An entry's length tells its kind: two bytes mean an Alt key, one byte a plain character,
 * none no name.
 */
#include "editor/CharKeyNames.h"

#include "app/UiFonts.h"

#include <cstring>

namespace gs {

namespace {

constexpr char kAltMarker = char(0xCF);

// Keys pressed with Alt for codes 4..31 and 127..190, in code order.
const char kAltKeysLow[] = "1!2@3#4$5%6'7&8*9(0)-_=+`|Qq";
const char kAltKeysHigh[] = "WwEeRrTtYyUuIiOoPp{[}]AaSsDdFfGgHhJjKkLl:;\"\\ZzXxCcVvBbNnMm<,>.?/";

std::array<std::string, 192> BuildKeyNames()
{
    // Minus the terminating zero, each string must match its loop below, or codes lose names or
    // the loop reads past the end.
    static_assert(sizeof(kAltKeysLow) - 1 == 28, "codes 4..31");
    static_assert(sizeof(kAltKeysHigh) - 1 == 64, "codes 127..190");
    std::array<std::string, 192> names;
    for (int code = 32; code <= 126; ++code)
        names[size_t(code)] = std::string(1, char(code));
    // Code 4 takes the first key and becomes "[Alt 1]" on display.
    for (int i = 0; i < 28; ++i)
        names[size_t(4 + i)] = std::string{kAltMarker, kAltKeysLow[i]};
    for (int i = 0; i < 64; ++i)
        names[size_t(127 + i)] = std::string{kAltMarker, kAltKeysHigh[i]};
    names[191] = std::string(1, char(0xBF));
    return names;
}

} // namespace

const std::array<std::string, 192>& CharKeyNames()
{
    // Built on the first call; the reference stays valid afterwards.
    static const std::array<std::string, 192> names = BuildKeyNames();
    return names;
}

QString CharDisplayName(int code)
{
    if (code < 0 || code >= 192)
        return {};
    const std::string& entry = CharKeyNames()[size_t(code)];
    if (entry.size() == 2) {
        const unsigned char key = static_cast<unsigned char>(entry[1]);
        if (key < 33 || key > 126)
            return QStringLiteral("[Alt %1]").arg(int(key));
        return QStringLiteral("[Alt %1]").arg(QChar(key));
    }
    return QString::fromLatin1(entry.data(), qsizetype(entry.size()));
}

QString CharLabelName(int code)
{
    // "[Alt 1]" becomes "Alt 1", while code 91, itself a bracket, gives an empty label.
    QString name = CharDisplayName(code);
    name.remove(QLatin1Char('['));
    name.remove(QLatin1Char(']'));
    return name;
}

const QFont& SharedLabelFont()
{
    // Arial 8 pt, or its metric-compatible stand-in: a wider font would run into the frames.
    static const QFont font = gui::UiFont(QStringLiteral("Arial"), 8);
    return font;
}

} // namespace gs
