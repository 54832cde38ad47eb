#pragma once
// File names of machine fonts: "NAME.fnt", or a dot followed by a four-digit font number.
#include <string>

namespace gs {

// The name a chosen save name becomes: "font" -> "font.fnt", ".12" -> ".0012",
// ".x" -> ".x.fnt"; a name whose file part has a dot elsewhere stays as it is.
std::string NormalizeMachineFontFileName(const std::string& fileName);

} // namespace gs
