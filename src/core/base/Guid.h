#pragma once
// 128-bit identity stamps (characters, sample characters). The null GUID means "none".
#include <array>
#include <cstdint>
#include <string>

namespace gs {

struct TGuid {
    std::array<uint8_t, 16> bytes{};

    bool IsNull() const
    {
        for (uint8_t b : bytes)
            if (b)
                return false;
        return true;
    }
    bool operator==(const TGuid&) const = default;

    // A random (version 4) GUID.
    static TGuid New();
    // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
    std::string ToString() const;
};

} // namespace gs
