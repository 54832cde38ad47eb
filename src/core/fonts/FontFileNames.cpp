/*
 * Completes a chosen save name by looking at the dots in its file part alone, so "a.b/font" still
 * becomes "a.b/font.fnt".
 */
#include "fonts/FontFileNames.h"

#include "base/Exceptions.h"
#include "base/Text.h"

namespace gs {

std::string NormalizeMachineFontFileName(const std::string& fileName)
{
    const size_t slash = fileName.find_last_of('/');
    const size_t partAt = slash == std::string::npos ? 0 : slash + 1;
    const std::string folder = fileName.substr(0, partAt);
    const std::string part = fileName.substr(partAt);
    const size_t dot = part.find('.');
    if (dot == std::string::npos)
        return fileName + ".fnt";
    if (dot == 0 && part.find('.', 1) == std::string::npos) {
        int64_t number = 0;
        // Four digits are a minimum, so ".12345" keeps all five, while ".-5" is no font number and
        // becomes ".-5.fnt".
        if (TryStrToInt(part.substr(1), number) && number >= 0)
            return folder + Format(".%.4lld", static_cast<long long>(number));
        return fileName + ".fnt";
    }
    return fileName;
}

} // namespace gs
