#include "fonts/MachineFontStreams.h"

#include "base/Exceptions.h"
#include "base/Text.h"

namespace gs {

void RequireStreamBytes(TStream& stream, int64_t count, const std::string& label)
{
    const int64_t remaining = stream.Size() - stream.Position();
    if (remaining < count)
        throw EStreamError(Format("Unexpected End of Stream. %s", label.c_str()));
}

int64_t ReadStreamBlock(TStream* stream, void* dest, int64_t count, const std::string& label)
{
    if (count <= 0)
        return count;
    if (!stream)
        throw EStreamError("Invalid Stream.");
    RequireStreamBytes(*stream, count, label);
    if (stream->Read(dest, count) != count)
        throw EStreamError(Format("Error Reading Stream. %s", label.c_str()));
    return count;
}

TByteBlock ReadStreamBlock(TStream* stream, int64_t count, const std::string& label)
{
    if (count <= 0)
        return {};
    if (!stream)
        throw EStreamError("Invalid Stream.");
    RequireStreamBytes(*stream, count, label);
    TByteBlock block{size_t(count)};
    if (stream->Read(block.data(), count) != count)
        throw EStreamError(Format("Error Reading Stream. %s", label.c_str()));
    return block;
}

int64_t WriteStreamBlock(TStream* stream, const void* src, int64_t count, const std::string& label)
{
    if (count <= 0)
        return count;
    if (!stream)
        throw EStreamError("Invalid Stream.");
    if (stream->Write(src, count) != count)
        throw EStreamError(Format("Error Writing Stream. %s", label.c_str()));
    return count;
}

bool IsMachineFontStream(TStream& stream)
{
    const int64_t start = stream.Position();
    if (start < 0 || stream.Size() < 2184)
        return false;
    uint8_t sig[4] = {};
    const int64_t got = stream.Read(sig, 4);
    stream.SetPosition(start);
    return got == 4 && sig[0] == 0x00 && sig[1] == 0x00 && sig[2] == 0x01 && sig[3] == 0xF4;
}

bool IsMachineFontFile(const std::string& fileName)
{
    if (Trim(fileName).empty())
        return false;
    try {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(fileName, ec))
            return false;
        TFileStream in(fileName, FileMode::OpenRead);
        return IsMachineFontStream(in);
    } catch (...) {
        return false;
    }
}

} // namespace gs
