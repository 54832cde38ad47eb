// The CSS and the sample page of a web font export.
#include "export/WebPage.h"

#include <cstdio>
#include <set>

#include "base/Text.h"
#include "export/ColorOpenType.h"

namespace gs {

namespace {

// Takes an unsigned char so that UTF-8 bytes from 0x80 up do not count as controls; as a signed
// char they would be negative and pass the test for less than 0x20.
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

std::string CssString(const std::string& s)
{
    std::string out = "\"";
    for (char c : s) {
        // Done before the control test, which would otherwise drop these and join the words around
        // them: a line feed between "a" and "b" gives "a b". A raw line break would also end a CSS
        // string early.
        if (c == '\n' || c == '\r' || c == '\t')
            c = ' ';
        if (IsControl(static_cast<unsigned char>(c)))
            continue;
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// Characters that browsers draw as nothing at all (default ignorable, and the C1 controls).
bool DrawsNothing(uint32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xAD || c == 0x34F || c == 0x61C ||
           (c >= 0x115F && c <= 0x1160) || (c >= 0x17B4 && c <= 0x17B5) || (c >= 0x180B && c <= 0x180F) ||
           (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) ||
           c == 0x3164 || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || c == 0xFFA0 ||
           (c >= 0xFFF0 && c <= 0xFFF8) || (c >= 0x1BCA0 && c <= 0x1BCA3) || (c >= 0x1D173 && c <= 0x1D17A) ||
           (c >= 0xE0000 && c <= 0xE0FFF);
}

} // namespace

std::string MarkupText(const std::string& s)
{
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        // Not allowed in XML at all, and nothing to show in HTML.
        default:
            // IsControl counts 0x7F too, but XML allows that character, so it is let through with
            // tab, line feed and carriage return. Bytes of multi-byte UTF-8 characters pass
            // unchanged.
            if (!IsControl(static_cast<unsigned char>(c)) || c == '\t' || c == '\n' || c == '\r' || c == 0x7F)
                out += c;
        }
    }
    return out;
}

namespace {

constexpr int kCharsetColumns = 16;

} // namespace

std::string UrlOfFileName(const std::string& name)
{
    std::string out;
    // Works byte by byte, so a space becomes %20 and an e-acute in UTF-8 becomes %C3%A9. The
    // unsigned type matters: a negative char would be widened and print more than two digits,
    // overrunning the four bytes of hex.
    for (unsigned char c : name) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += char(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

// Drops control bytes and keeps the rest as it is; quoting is left to CssString. A name with
// nothing left gets a fixed family, since the rule needs one.
std::string WebCssFamily(const std::string& baseName)
{
    std::string family;
    for (char c : baseName)
        if (!IsControl(static_cast<unsigned char>(c)))
            family += c;
    return family.empty() ? std::string("glyphsmith") : family;
}

std::string WebCssClass(const std::string& baseName)
{
    // Letters, digits and '-' stay; every other byte (with '_' itself) becomes "_" and two hex
    // digits, so that two names never give one class.
    std::string out = "glyphsmith-";
    for (unsigned char c : baseName) {
        // '_' is not kept because it marks an escape: "a b" gives "a_20b", while a name that is
        // already "a_20b" gives "a_5F20b", so the two stay apart.
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') {
            out += char(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "_%02X", c);
            out += hex;
        }
    }
    return out;
}

// Expects at least one of woff2 and ttf to be true, since src is built from these alone.
std::string WebFontCss(const TWebFont& font, const std::string& baseName, bool woff2, bool ttf)
{
    std::string src;
    if (woff2)
        src += "url(\"" + UrlOfFileName(baseName + ".woff2") + "\") format(\"woff2\")";
    // The comma is written only when the WOFF2 entry comes before it. Browsers take the first
    // source whose format they support, so the smaller file has to stay in front.
    if (ttf)
        src += std::string(src.empty() ? "" : ",\n       ") + "url(\"" + UrlOfFileName(baseName + ".ttf") +
               "\") format(\"truetype\")";
    const int ppem = WebFontPpem(font);
    // One quoted string serves both the @font-face rule and the class rule; the two must match
    // exactly or the class would not find the font.
    const std::string family = CssString(WebCssFamily(baseName));
    const std::string cls = WebCssClass(baseName);
    std::string css;
    css += "/* A colour bitmap font: its pictures are drawn pixel for pixel at " + std::to_string(ppem) + "px. */\n";
    css += "@font-face {\n";
    css += "  font-family: " + family + ";\n";
    css += "  src: " + src + ";\n";
    css += "  font-display: block;\n";
    css += "}\n\n";
    // The class name can stand inside a CSS comment because WebCssClass leaves only letters,
    // digits, '-' and '_'. The raw base name could hold the characters that close the comment.
    css += "/* Text in this font: <div class=\"" + cls + "\">Text</div>. The baseline lies " +
           std::to_string(font.Line.Ascent) + "px below the top of the line. */\n";
    css += "." + cls + " {\n";
    css += "  font-family: " + family + ";\n";
    css += "  font-size: " + std::to_string(ppem) + "px;\n";
    css += "  line-height: " + std::to_string(font.Line.Height) + "px;\n";
    // Keeps line breaks and runs of spaces. The character set block of the sample page depends on
    // it, since its rows are parted by plain line feeds.
    css += "  white-space: pre;\n";
    css += "}\n";
    return css;
}

std::string WebSampleHtml(const TWebFont& font, const std::string& baseName, const std::string& sample)
{
    std::set<uint32_t> has;
    std::string charset;
    int column = 0;
    for (const TWebGlyph& g : font.Glyphs) {
        has.insert(g.Character);
        if (DrawsNothing(g.Character))
            continue;
        // Breaks before the next visible character rather than after the sixteenth, so the text
        // never ends with an empty row: 40 characters give rows of 16, 16 and 8.
        if (column == kCharsetColumns) {
            charset += '\n';
            column = 0;
        }
        AppendUtf8(charset, g.Character);
        ++column;
    }
    // Characters of the sample the font lacks are shown in grey, in the browser's own face.
    std::string line;
    bool missing = false;
    for (size_t i = 0; i < sample.size();) {
        uint32_t c = 0;
        const size_t used = DecodeUtf8(sample, i, c);
        // A result of 0 is treated as a byte that does not decode: one byte is copied and stepped
        // over, so the loop always moves on. Such a byte is never marked as missing.
        const std::string text = sample.substr(i, used ? used : 1);
        i += used ? used : 1;
        const bool lacks = used && !has.count(c) && c != '\n' && c != '\t' && !DrawsNothing(c);
        // Markup is written only where the state changes, so neighbouring missing characters share
        // one span. With only "a" in the font, "abca" gives "a", one span around "bc", then "a". A
        // run that reaches the end is closed after the loop.
        if (lacks != missing)
            line += lacks ? "<span class=\"glyphsmith-missing\">" : "</span>";
        missing = lacks;
        line += MarkupText(text);
    }
    if (missing)
        line += "</span>";
    const std::string cls = WebCssClass(baseName);
    std::string html;
    html += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n";
    html += "<title>" + MarkupText(font.Family) + "</title>\n";
    html += "<link rel=\"stylesheet\" href=\"" + UrlOfFileName(baseName + ".css") + "\">\n";
    html += "<style>\n";
    html += "html, body { margin: 0; padding: 0; background: transparent; }\n";
    html += "/* the colour of the outlines, for renderers without colour bitmaps */\n";
    html += "." + cls + " { color: #ffffff; }\n";
    html += "/* characters the font lacks */\n";
    html += ".glyphsmith-missing { color: #808080; font-family: sans-serif; }\n";
    html += "</style>\n</head>\n<body>\n";
    html += "<div class=\"" + cls + "\" id=\"sample\">" + line + "</div>\n";
    html += "<div class=\"" + cls + "\" id=\"charset\">" + MarkupText(charset) + "</div>\n";
    html += "</body>\n</html>\n";
    return html;
}

} // namespace gs
