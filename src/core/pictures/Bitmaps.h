#pragma once
// Plain raster bitmaps for drawing and for exchange with the user interface and the file formats.
// Rows are stored top-down. Bitmap24: 3 bytes a pixel in the order blue, green, red; Bitmap8: one
// palette index a pixel with a 256-entry palette. Both pad every row to a multiple of 4 bytes
// (Stride = (Width * bytes-per-pixel + 3) & ~3), the layout QImage and the bitmap file format use.
// Bitmap32: 4 bytes a pixel, blue, green, red, alpha (unassociated), Stride = Width * 4.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "pictures/LogoTypes.h"

namespace gs {

class Bitmap24 {
public:
    Bitmap24() = default;
    Bitmap24(int width, int height) { SetSize(width, height); }

    // Resizes and fills with zero bytes (black); negative sizes count as 0.
    void SetSize(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }
    size_t Stride() const { return stride_; }
    bool IsEmpty() const { return width_ <= 0 || height_ <= 0; }
    TRect BoundsRect() const { return {0, 0, width_, height_}; }

    uint8_t* Row(int y) { return data_.data() + size_t(y) * stride_; }
    const uint8_t* Row(int y) const { return data_.data() + size_t(y) * stride_; }
    std::vector<uint8_t>& Data() { return data_; }
    const std::vector<uint8_t>& Data() const { return data_; }

    // Colour of one pixel as 0x00RRGGBB; for tests and small jobs, not for loops.
    uint32_t PixelRGB(int x, int y) const;
    void SetPixelRGB(int x, int y, uint32_t rgb);
    void Fill(uint32_t rgb);

private:
    int width_ = 0, height_ = 0;
    size_t stride_ = 0;
    std::vector<uint8_t> data_;
};

struct TPaletteEntry {
    uint8_t Red = 0, Green = 0, Blue = 0, Flags = 0;
    bool operator==(const TPaletteEntry&) const = default;
};

class Bitmap8 {
public:
    Bitmap8() = default;
    Bitmap8(int width, int height) { SetSize(width, height); }

    void SetSize(int width, int height); // zero-filled; palette unchanged
    int Width() const { return width_; }
    int Height() const { return height_; }
    size_t Stride() const { return stride_; }
    bool IsEmpty() const { return width_ <= 0 || height_ <= 0; }
    uint8_t* Row(int y) { return data_.data() + size_t(y) * stride_; }
    const uint8_t* Row(int y) const { return data_.data() + size_t(y) * stride_; }
    std::vector<uint8_t>& Data() { return data_; }
    const std::vector<uint8_t>& Data() const { return data_; }

    uint16_t PaletteVersion = 0x300;
    std::array<TPaletteEntry, 256> Palette{};

private:
    int width_ = 0, height_ = 0;
    size_t stride_ = 0;
    std::vector<uint8_t> data_;
};

class Bitmap32 {
public:
    Bitmap32() = default;
    Bitmap32(int width, int height) { SetSize(width, height); }

    void SetSize(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }
    size_t Stride() const { return size_t(width_) * 4; }
    bool IsEmpty() const { return width_ <= 0 || height_ <= 0; }
    uint8_t* Row(int y) { return data_.data() + size_t(y) * Stride(); }
    const uint8_t* Row(int y) const { return data_.data() + size_t(y) * Stride(); }
    std::vector<uint8_t>& Data() { return data_; }
    const std::vector<uint8_t>& Data() const { return data_; }

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> data_;
};

// Entry i = grey i with flags 1; palette version 0x300.
void SetGrayPalette(Bitmap8& bitmap);

// info := an fmBitmap descriptor of the bitmap's size, every pixel opaque (A 255) with its colour;
// info is fmBitmap 0 x 0 with no pixels for an absent or empty bitmap.
void BitmapToLogo(const Bitmap24* bitmap, TLogoInfo& info, PixelBuffer& pixels);
// The same for a 32-bit bitmap: its alpha bytes are dropped and the picture is opaque.
void BitmapToLogo(const Bitmap32* bitmap, TLogoInfo& info, PixelBuffer& pixels);
// Colour bytes copied, alpha ignored; none when the picture is empty.
std::unique_ptr<Bitmap24> LogoToBitmap(const TLogoInfo& info, const uint32_t* pixels);
// Alpha as palette index with the grey palette; none when the picture is empty.
std::unique_ptr<Bitmap8> AlphaToBitmap(const TLogoInfo& info, const uint32_t* pixels);
// Unassociated B, G, R, A pixels (GlobalAlpha and colour key applied) for the clipboard; none when
// the picture is empty or has no pixels.
std::unique_ptr<Bitmap32> LogoToBitmap32(const TLogoInfo& info, const uint32_t* pixels);

// Blends the part srcRect of the picture onto the bitmap with its top-left corner at (x, y).
void DrawLogo(Bitmap24* bitmap, const TRect& srcRect, const TLogoInfo& info, const uint32_t* pixels, int x, int y);
void DrawLogoAt(Bitmap24* bitmap, const TLogoInfo& info, const uint32_t* pixels, int x, int y);
// Draws srcRect of the picture scaled (nearest neighbour) into destRect.
void StretchDrawLogo(Bitmap24* bitmap, const TLogoInfo& info, const uint32_t* pixels, const TRect& destRect,
                     const TRect& srcRect);
// Fills rect (clipped to the bitmap) with the 4 x 4 white and light grey transparency chessboard.
void DrawChessboard(Bitmap24* bitmap, const TRect& rect, int offsetX, int offsetY);

enum TLogoMarker : int { lmMedal = 0, lmNoMix = 1 }; // left and right corner markers
// Draws the marker bitmap (given by the caller) into a cell bitmap at its corner. The marker's
// transparent colour is the colour of its bottom-left pixel. Nothing when either bitmap is absent
// or empty.
void DrawLogoMarker(TLogoMarker which, Bitmap24* bitmap, const Bitmap24* marker, bool atTop, bool large,
                    int marginY, int marginX);

} // namespace gs
