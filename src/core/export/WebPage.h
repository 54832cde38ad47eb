#pragma once
// The CSS @font-face rule and the sample page: a transparent page showing a sample line and the
// whole character set at the strike's size, usable as a browser source or an HTML template.
#include <string>

#include "export/WebFont.h"

namespace gs {

inline constexpr const char* kDefaultWebSample = "The quick brown fox jumps over the lazy dog 0123456789";

// The CSS family and class of an export, made from the output files' name so that two fonts on one
// page never share them: the name itself, and "glyphsmith-" with the name as a CSS identifier.
std::string WebCssFamily(const std::string& baseName);
std::string WebCssClass(const std::string& baseName);

// The rule names the WOFF2 first and the TTF after it, each only when it is written.
std::string WebFontCss(const TWebFont& font, const std::string& baseName, bool woff2, bool ttf);
std::string WebSampleHtml(const TWebFont& font, const std::string& baseName, const std::string& sample);

// Text for HTML and XML, in element content and quoted attributes alike; control characters other
// than tab, line feed and carriage return are dropped (XML cannot hold them).
std::string MarkupText(const std::string& s);

// A file name as a relative URL: everything but unreserved characters percent-encoded.
std::string UrlOfFileName(const std::string& name);

} // namespace gs
