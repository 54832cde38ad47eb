// keymap [FILE.map]: the Chyron keyboard, built with the swap map of the file or without one.
#include "Cli.h"
#include "chyron/KeyMaps.h"

namespace gs::cli {

namespace {

int RunKeymap(const Args& args)
{
    args.expect(0, 1);
    // Declared whether or not a file is given, because its pairs are listed at the end in both
    // cases.
    TMaxKbdSW map;
    if (args.count() == 1)
        map.LoadMapFile(args.at(0));
    TMaxKbd kbd;
    // A null pointer, not an empty map, tells BuildKeys that there is no swap map.
    kbd.BuildKeys(args.count() == 1 ? &map : nullptr);

    Json json;
    json.beginObject();
    json.key("keys").beginArray();
    for (int i = 0; i < kbd.Count(); ++i) {
        const TMaxKbdKey& k = kbd.Key(i);
        json.beginObject()
            .field("caption", k.Caption)
            .field("index", k.Index)
            .field("row", k.Row)
            .field("column", k.Column)
            .field("x", k.X)
            .field("y", k.Y)
            .field("plain", int(k.Plain))
            .field("shift", int(k.Shift))
            .field("alt", int(k.Alt))
            .field("shiftAlt", int(k.ShiftAlt))
            .endObject();
    }
    json.endArray();
    json.key("pairs").beginArray();
    // Each pair becomes an array of two values, From and then To, inside the outer "pairs" array.
    for (const TMaxKbdPair& p : map.Pairs())
        json.beginArray().value(p.From).value(p.To).endArray();
    json.endArray();
    json.endObject();
    json.print();
    return 0;
}

// The one positional is optional: expect(0, 1) accepts a run without arguments.
CommandRegistrar keymapCommand{Command{"keymap", "keymap [FILE.map]", {}, {}, RunKeymap}};

} // namespace

} // namespace gs::cli
