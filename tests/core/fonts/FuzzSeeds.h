/*
 * Builds named fonts in memory with FontBuilder, from the bare file without sections to one that
 * has them all, and hands them back as pairs of file name and bytes.
 */
#pragma once
// Small fonts that start the machine font fuzz target off in every section of the file.
#include <string>
#include <utility>
#include <vector>

#include "FontBuilder.h"

namespace gs::test {

inline std::vector<std::pair<std::string, std::vector<uint8_t>>> MachineFontSeeds()
{
    std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds;
    seeds.emplace_back("smallest.fnt", FontBuilder{}.Build());
    seeds.emplace_back("rich.fnt", RichFont().Build());
    {
        FontBuilder b;
        b.AddRunLength(65, {RunWord(1, 5, 255, 1, true), RunWord(2, 3, 128, 2), RunWord(3, 1),
                            RunWord(0, 32, 0, 0, false, true), RunWord(1, 1)});
        b.AddRunLength(66, {RunWord(1, 1)});
        // Offset 0 is where code 65 begins, so 67 shares the words of 65, not those of 66 added
        // just before.
        b.ShareRunLength(67, 0);
        b.heightA = 0;
        b.widthC = 1;
        seeds.emplace_back("runlength.fnt", b.Build());
    }
    {
        FontBuilder b;
        b.AddRGBA(48, 6, 5);
        b.AddExt(49, 7, 6, true, 0xAA);
        b.AddSpecial(49, 24);
        // Code 250 lies beyond the 192 directory entries, so this record belongs to no character.
        b.AddSpecial(250, 20);
        seeds.emplace_back("rgba.fnt", b.Build());
    }
    return seeds;
}

} // namespace gs::test
