#pragma once
// Colour arithmetic of the palette designer on colours in the palette set's layout 0x00BBGGRR:
// the average of several colours and the gradient between two. Both round each part to the
// nearest whole number, halves to the even neighbour.
#include <cstdint>
#include <span>
#include <vector>

namespace gs::gui {

// Each of red, green and blue averaged separately; white (0xFFFFFF) for no colours.
uint32_t AverageColor(std::span<const uint32_t> colors);

// Colours in the order of the selected items: the first and the last stay, every other one
// becomes its share of the way from the first to the last. Fewer than three: unchanged.
std::vector<uint32_t> GradateColors(std::span<const uint32_t> colors);

} // namespace gs::gui
