// The CSS and the sample page of a web font export.
#include "export/WebPage.h"

#include <cstdio>

#include "base/Text.h"
#include "export/ColorOpenType.h"

namespace gs {

namespace {

std::string CssString(const std::string& s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\')
            out += '\\';
        if (c == '\n' || c == '\r')
            c = ' ';
        out += c;
    }
    return out + "\"";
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
        default: out += c;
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

std::string WebFontCss(const TWebFont& font, const std::string& baseName, bool woff2, bool ttf)
{
    std::string src;
    if (woff2)
        src += "url(\"" + UrlOfFileName(baseName + ".woff2") + "\") format(\"woff2\")";
    if (ttf)
        src += std::string(src.empty() ? "" : ",\n       ") + "url(\"" + UrlOfFileName(baseName + ".ttf") +
               "\") format(\"truetype\")";
    const int ppem = WebFontPpem(font);
    std::string css;
    css += "/* A colour bitmap font: its pictures are drawn pixel for pixel at " + std::to_string(ppem) + "px. */\n";
    css += "@font-face {\n";
    css += "  font-family: " + CssString(font.Family) + ";\n";
    css += "  src: " + src + ";\n";
    css += "  font-display: block;\n";
    css += "}\n\n";
    css += ".glyphsmith-text {\n";
    css += "  font-family: " + CssString(font.Family) + ";\n";
    css += "  font-size: " + std::to_string(ppem) + "px;\n";
    css += "  line-height: " + std::to_string(font.Line.Height) + "px;\n";
    css += "  white-space: pre;\n";
    css += "}\n";
    return css;
}

std::string WebSampleHtml(const TWebFont& font, const std::string& baseName, const std::string& sample)
{
    std::string charset;
    int column = 0;
    for (const TWebGlyph& g : font.Glyphs) {
        if (column == kCharsetColumns) {
            charset += '\n';
            column = 0;
        }
        AppendUtf8(charset, g.Character);
        ++column;
    }
    std::string html;
    html += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n";
    html += "<title>" + MarkupText(font.Family) + "</title>\n";
    html += "<link rel=\"stylesheet\" href=\"" + UrlOfFileName(baseName + ".css") + "\">\n";
    html += "<style>\n";
    html += "html, body { margin: 0; padding: 0; background: transparent; }\n";
    html += "/* the colour of the outlines, for renderers without colour bitmaps */\n";
    html += ".glyphsmith-text { color: #ffffff; }\n";
    html += "</style>\n</head>\n<body>\n";
    html += "<div class=\"glyphsmith-text\" id=\"sample\">" + MarkupText(sample) + "</div>\n";
    html += "<div class=\"glyphsmith-text\" id=\"charset\">" + MarkupText(charset) + "</div>\n";
    html += "</body>\n</html>\n";
    return html;
}

} // namespace gs
