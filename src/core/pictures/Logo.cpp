#include "pictures/LogoTypes.h"

#include <cstring>

namespace gs {

void TLogo::Assign(const TLogo* source)
{
    if (!source) {
        pixels_.reset();
        info_ = NewLogoInfo(0, 0);
        name_.clear();
        fileName_.clear();
        Changed();
        return;
    }
    if (source == this)
        return;
    PixelBuffer copy;
    if (source->pixels_ && !source->info_.IsEmpty()) {
        const size_t n = source->info_.PixelCount();
        copy = AllocPixels(n);
        std::memcpy(copy.get(), source->pixels_.get(), n * 4);
    }
    info_ = source->info_;
    pixels_ = std::move(copy);
    name_ = source->name_;
    fileName_ = source->fileName_;
    Changed();
}

void TLogo::Reset()
{
    if (pixels_ || info_.Width || info_.Height)
        Clear();
}

void TLogo::SetInfo(const TLogoInfo& info)
{
    if (!(info == info_)) {
        info_ = info;
        Changed();
    }
}

void TLogo::SetPixels(PixelBuffer buffer)
{
    if (buffer.get() != pixels_.get()) {
        pixels_ = std::move(buffer);
        Changed();
    }
}

void TLogo::SetName(const std::string& name)
{
    if (name != name_) {
        name_ = name;
        Changed();
    }
}

void TLogo::SetFileName(const std::string& name)
{
    if (name != fileName_) {
        fileName_ = name;
        Changed();
    }
}

void TLogo::Clear()
{
    name_.clear();
    fileName_.clear();
    ClearImage();
}

void TLogo::ClearImage()
{
    if (pixels_ || info_.Width || info_.Height) {
        info_.Width = 0;
        info_.Height = 0;
        pixels_.reset();
    }
    Changed();
}

} // namespace gs
