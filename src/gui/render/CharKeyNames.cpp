/*
 * Turns a character code into the text shown for its key; the label form is derived from the
 * display form, so a change to one reaches both.
 */
#include "render/CharKeyNames.h"

#include "render/UiFonts.h"


namespace gs {

QString CharDisplayName(int code)
{
    if (code < 0 || code >= 192)
        return {};
    const std::string& entry = CharKeyNames()[size_t(code)];
    // In a two-byte entry the second byte is the key: 65 gives "[Alt A]", and 7, which cannot be
    // printed, gives "[Alt 7]".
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
