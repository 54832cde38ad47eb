/*
 * Gives QSettings a reader and a writer for an INI format that keeps section and key names as
 * plain UTF-8 text wherever the syntax allows. QSettings works with a flat map of names such as
 * "MRUDS/Last_LoadLogo_Dir": WriteLiteralIni splits each at its last slash into section and key,
 * and ReadLiteralIni joins them again. EncodeName and DecodeName form a pair, as do EscapeValue
 * and UnescapeValue, so a change to one side needs its match on the other.
 */
#include "shell/IniFormat.h"

#include <QIODevice>
#include <QMap>

#include <algorithm>

namespace gs::gui {

namespace {

// Qt's INI format keeps the keys outside any section in "[General]", and a section of that very
// name as "[%General]".
const QString kGeneral = QStringLiteral("General");
const QString kGeneralEscaped = QStringLiteral("%General");

// Takes digits of either case. Callers use the -1 for any other character as their test for where
// a number ends.
int HexValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// "%XX" and "%UXXXX" as Qt wrote them, and its "\" for a "/" of a key; everything else as it is.
QString DecodeName(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\\')) {
            out += QLatin1Char('/');
            continue;
        }
        if (c == QLatin1Char('%')) {
            const bool wide = i + 1 < text.size() && text[i + 1] == QLatin1Char('U');
            const qsizetype digits = wide ? 4 : 2;
            const qsizetype first = i + (wide ? 2 : 1);
            int value = 0;
            // Checked before any digit is read, so a "%" too close to the end, as in "100%", is
            // never read past the text and stays a plain character.
            bool ok = first + digits <= text.size();
            for (qsizetype k = 0; ok && k < digits; ++k) {
                const int h = HexValue(text[first + k]);
                ok = h >= 0;
                // A bad digit spoils value, but ok is then false and value is not used.
                value = value * 16 + h;
            }
            if (ok) {
                // "%3D" gives 3 * 16 + 13 = 61, which is "=".
                out += QChar(char16_t(value));
                // Stops on the last digit, since the loop's own step moves past it.
                i = first + digits - 1;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// Literal, but for what would change how the line reads or how the name decodes.
QString EncodeName(const QString& name, bool section)
{
    QString out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        const ushort u = c.unicode();
        // The reader trims names, so a blank at either end would be lost if written plainly.
        const bool outer = (i == 0 || i == name.size() - 1) && c.isSpace();
        // At the start of a line these would make it a comment or a section header.
        const bool leading = i == 0 && (u == ';' || u == '#' || u == '[');
        // "%" and "\" would be decoded on reading, a control character could break the line, and
        // "]" in a section or "=" in a key would confuse where the name ends. The key "a=b" is
        // written "a%3Db".
        const bool special = u == '%' || u == '\\' || u < 0x20 || u == 0x7F || (section ? u == ']' : u == '=');
        if (outer || leading || special)
            out += QLatin1Char('%') + QStringLiteral("%1").arg(u, 2, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    return out;
}

// Qt's value syntax: quoted stretches, C escapes, blanks outside quotes trimmed at both ends, and
// "@" starting a typed value ("@@" for a text that starts with "@", "@Invalid()" for none). An
// unquoted comma stays text: this program stores no lists.
QString UnescapeValue(const QString& raw)
{
    QString out;
    bool inQuotes = false, quoted = false;
    qsizetype keep = 0; // the length without trailing blanks outside quotes
    qsizetype i = 0;
    while (i < raw.size() && raw[i].isSpace())
        ++i;
    for (; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c == QLatin1Char('"')) {
            inQuotes = !inQuotes;
            quoted = true;
            // Blanks up to a quote are kept: a quoted "a" and blank followed by two more blanks
            // outside leaves out at four characters and keep at 2, so only the outer ones are cut.
            keep = out.size();
            continue;
        }
        // A backslash that ends the value has nothing to escape and falls through as text.
        if (c == QLatin1Char('\\') && i + 1 < raw.size()) {
            const QChar e = raw[++i];
            switch (e.unicode()) {
            case 'a': out += QLatin1Char('\a'); break;
            case 'b': out += QLatin1Char('\b'); break;
            case 'f': out += QLatin1Char('\f'); break;
            case 'n': out += QLatin1Char('\n'); break;
            case 'r': out += QLatin1Char('\r'); break;
            case 't': out += QLatin1Char('\t'); break;
            case 'v': out += QLatin1Char('\v'); break;
            case 'x': {
                uint value = 0;
                // Takes as many hex digits as follow, which is why EscapeValue must guard the
                // character after such a code. "\x41" gives 4 * 16 + 1 = 65, "A"; longer numbers
                // stop at 0xFFFF.
                while (i + 1 < raw.size() && HexValue(raw[i + 1]) >= 0)
                    value = std::min<uint>(0xFFFF, value * 16 + uint(HexValue(raw[++i])));
                out += QChar(char16_t(value));
                break;
            }
            default:
                if (e >= QLatin1Char('0') && e <= QLatin1Char('7')) {
                    uint value = uint(e.unicode() - '0');
                    // At most two more octal digits are taken: "\101" gives (1 * 8 + 0) * 8 + 1 =
                    // 65, "A".
                    for (int k = 0; k < 2 && i + 1 < raw.size() && raw[i + 1] >= QLatin1Char('0') &&
                                    raw[i + 1] <= QLatin1Char('7');
                         ++k)
                        value = value * 8 + uint(raw[++i].unicode() - '0');
                    out += QChar(char16_t(value));
                } else {
                    out += e; // \\ \" \' \? and the rest: the character itself
                }
            }
            // An escaped character counts as content, so a "\t" at the end survives the trimming
            // that removes a bare tab.
            keep = out.size();
            continue;
        }
        out += c;
        if (inQuotes || !c.isSpace())
            keep = out.size();
    }
    out.truncate(keep);
    if (!quoted) {
        if (out.startsWith(QLatin1String("@@")))
            return out.mid(1);
        if (out == QLatin1String("@Invalid()"))
            return {};
    }
    return out;
}

QString ValueText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType: return QStringLiteral("@Invalid()");
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // The list becomes one text, "a" and "b" giving "a,b", and reads back as that text, not as a
    // list.
    case QMetaType::QStringList: return value.toStringList().join(QLatin1Char(','));
    default: {
        QString text = value.toString();
        if (text.startsWith(QLatin1Char('@')))
            text.prepend(QLatin1Char('@'));
        return text;
    }
    }
}

QString EscapeValue(const QString& text)
{
    QString out;
    bool quote = false, escapeNextHex = false;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // Qt's INI syntax gives ";" and "," a meaning outside quotes, so such a value is quoted as
        // a whole.
        if (u == ';' || u == ',' || u == '=')
            quote = true;
        // "\x41" followed by "1" would read as one number.
        if (escapeNextHex && HexValue(c) >= 0) {
            // The flag stays set here because this code is open-ended too: character 1 followed by
            // "ab" is written "\x1\x61\x62", as "\x1ab" would read as the single number 0x1AB.
            out += QStringLiteral("\\x%1").arg(u, 0, 16);
            continue;
        }
        escapeNextHex = false;
        switch (u) {
        case '\a': out += QLatin1String("\\a"); break;
        case '\b': out += QLatin1String("\\b"); break;
        case '\f': out += QLatin1String("\\f"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\v': out += QLatin1String("\\v"); break;
        case '"':
        case '\\':
            out += QLatin1Char('\\');
            out += c;
            break;
        default:
            if (u < 0x20 || u == 0x7F) {
                out += QStringLiteral("\\x%1").arg(u, 0, 16);
                escapeNextHex = true;
            } else {
                out += c;
            }
        }
    }
    // The reader trims blanks outside quotes, so a text that starts or ends with one needs them.
    if (quote || out.startsWith(QLatin1Char(' ')) || out.endsWith(QLatin1Char(' ')))
        return QLatin1Char('"') + out + QLatin1Char('"');
    return out;
}

} // namespace

bool ReadLiteralIni(QIODevice& device, QSettings::SettingsMap& map)
{
    const QString text = QString::fromUtf8(device.readAll());
    QString prefix;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        // Trimming also removes the "\r" of Windows line ends.
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#')))
            continue;
        if (trimmed.startsWith(QLatin1Char('['))) {
            // For "[Main]" end is 5, so the 4 characters from index 1 are taken. Without a "]" the
            // length is -1, which means the rest of the line.
            const qsizetype end = trimmed.lastIndexOf(QLatin1Char(']'));
            const QString raw = trimmed.mid(1, end > 0 ? end - 1 : -1).trimmed().toString();
            // Both special names are compared undecoded, since a section named "General" and the
            // keys outside any section differ only in the written form.
            if (raw == kGeneral)
                prefix.clear();
            else if (raw == kGeneralEscaped)
                prefix = kGeneral + QLatin1Char('/');
            else
                prefix = DecodeName(raw) + QLatin1Char('/');
            continue;
        }
        // The first "=" divides the line; EncodeName codes one inside a key, so further ones
        // belong to the value. A line without "=" or without a name before it is passed over.
        const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString key = DecodeName(trimmed.left(eq).trimmed().toString());
        if (!key.isEmpty())
            map.insert(prefix + key, UnescapeValue(trimmed.mid(eq + 1).toString()));
    }
    // Lines that make no sense are skipped rather than failing the read, so the other keys of a
    // damaged file are still loaded.
    return true;
}

bool WriteLiteralIni(QIODevice& device, const QSettings::SettingsMap& map)
{
    // Sections in the order of their names, the keys outside any section first.
    QMap<QString, QStringList> sections;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // "A/B/c" gives section "A/B" and key "c". Without a slash the index is -1, so mid(0)
        // takes the whole name as key and the section is empty.
        const qsizetype slash = it.key().lastIndexOf(QLatin1Char('/'));
        const QString section = slash < 0 ? QString() : it.key().left(slash);
        const QString key = it.key().mid(slash + 1);
        sections[section] << QString(EncodeName(key, false) + QLatin1Char('=') + EscapeValue(ValueText(it.value())));
    }
    QString out;
    for (auto it = sections.cbegin(); it != sections.cend(); ++it) {
        if (!out.isEmpty())
            out += QLatin1Char('\n');
        const QString header = it.key().isEmpty()       ? kGeneral
                               : it.key() == kGeneral   ? kGeneralEscaped
                                                        : EncodeName(it.key(), true);
        out += QLatin1Char('[') + header + QLatin1String("]\n");
        for (const QString& line : it.value())
            out += line + QLatin1Char('\n');
    }
    const QByteArray bytes = out.toUtf8();
    // Compares bytes, not characters, as UTF-8 may need several for one. A short write gives
    // false, which QSettings turns into the error status that WriteSettings checks.
    return device.write(bytes) == bytes.size();
}

QSettings::Format LiteralIniFormat()
{
    // Registering takes one of QSettings' few custom format slots, so it happens on the first call
    // and the result is kept. Names are case-sensitive: "Name" and "name" are two keys.
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("ini"), ReadLiteralIni, WriteLiteralIni, Qt::CaseSensitive);
    return format;
}

} // namespace gs::gui
