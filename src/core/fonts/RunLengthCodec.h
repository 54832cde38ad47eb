#pragma once
// The iNFiNiT! run-length form of a character picture: 32-bit big-endian words that draw colour
// runs from a 32-entry palette, ending with a zero word. The program only reads this form.
// Every operation takes the size of the bytes it may read and never looks past them; none of
// them allocates.
#include <cstddef>
#include <cstdint>

#include "pictures/PaletteTypes.h"

namespace gs {

struct TRunLengthExtent {
    uint32_t Width = 0;  // largest horizontal extent of any row, in pixels
    uint32_t Height = 0; // number of rows
    size_t Length = 0;   // bytes of the words up to and including the terminating zero word
};

// Measures the character whose words start at data. Returns false when no zero word ends it
// within the size bytes (the extent is then undefined).
bool MeasureRunLength(const uint8_t* data, size_t size, TRunLengthExtent& extent);

// Length in bytes of the words up to and including the zero word; false when none ends them
// within size.
bool RunLengthLength(const uint8_t* data, size_t size, size_t& length);

// Draws the character into pixels laid out as 32-bit values (A in bits 0-7, B 8-15, G 16-23,
// R 24-31) starting at dest, rowStride bytes from one row to the next, at most maxRows rows.
// Pixels outside the runs keep their values. The caller guarantees that every row is at least
// as wide as the measured width. Reading stops at the zero word or after size bytes.
void DecodeRunLength(const uint8_t* data, size_t size, uint32_t* dest, int maxRows,
                     const TSubPalette& palette, ptrdiff_t rowStride);

// Sample character grey levels: every source byte b becomes one 24-bit pixel whose blue, green
// and red bytes are b with its low five bits cleared.
void SampleGreyToRow24(const uint8_t* src, uint8_t* row24, size_t count);

} // namespace gs
