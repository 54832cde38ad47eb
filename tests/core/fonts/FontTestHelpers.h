/*
 * Loads and saves fonts through memory streams, so that tests can work with plain byte vectors,
 * and turns the exception of a failed load into a value they can compare.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "base/Stream.h"
#include "fonts/MachineFont.h"

namespace gs::test {

inline bool LoadBytes(TMachineFont& font, const std::vector<uint8_t>& bytes)
{
    TMemoryStream in(bytes);
    return font.LoadFromStream(in);
}

inline std::vector<uint8_t> SaveBytes(TMachineFont& font)
{
    TMemoryStream out;
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
    EXPECT_TRUE(font.SaveToStream(out));
    return out.Bytes();
}

// The message of the exception a load raises ("" when none), and whether it was a stream error.
struct LoadFailure {
    std::string message;
    bool streamError = false;
};

inline LoadFailure LoadFails(TMachineFont& font, TStream& in)
{
    // EStreamError is caught first, so that the more general handler cannot take it and lose
    // streamError.
    try {
        font.LoadFromStream(in);
    } catch (const EStreamError& e) {
        return {e.what(), true};
    } catch (const Exception& e) {
        return {e.what(), false};
    }
    return {};
}

inline LoadFailure LoadFails(TMachineFont& font, const std::vector<uint8_t>& bytes)
{
    TMemoryStream in(bytes);
    return LoadFails(font, in);
}

} // namespace gs::test
