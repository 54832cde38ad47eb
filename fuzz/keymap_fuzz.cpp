// Key swap map files: any bytes must give pairs that keep the map's rules, never a crash.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "chyron/KeyMaps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    gs::TMaxKbdSW map;
    map.SetText(std::string(reinterpret_cast<const char*>(data), size));
    if (map.Text().size() != size)
        std::abort();
    for (size_t i = 0; i < map.Pairs().size(); ++i) {
        const auto& p = map.Pairs()[i];
        if (p.From < 0 || p.From > 191 || p.To < 0 || p.To > 191 || p.From == p.To)
            std::abort();
        for (size_t j = 0; j < i; ++j)
            if (map.Pairs()[j].From == p.From)
                std::abort();
    }
    gs::TMaxKbd kbd;
    kbd.BuildKeys(&map);
    for (int k = 0; k < kbd.Count(); ++k)
        if (kbd.Key(k).Plain < -1 || kbd.Key(k).Plain > 191)
            std::abort();
    return 0;
}
