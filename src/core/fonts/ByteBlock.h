#pragma once
// An owned block of bytes whose contents start uninitialised, so that a reader can fill it
// straight from a stream without clearing it first.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace gs {

class TByteBlock {
public:
    TByteBlock() = default;
    explicit TByteBlock(size_t size) : data_(size ? new uint8_t[size] : nullptr), size_(size) {}

    uint8_t* data() { return data_.get(); }
    const uint8_t* data() const { return data_.get(); }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    explicit operator bool() const { return data_ != nullptr; }
    void reset() { data_.reset(); size_ = 0; }
    // Forgets the tail; the memory stays with the block.
    void truncate(size_t size) { if (size < size_) size_ = size; if (size_ == 0) data_.reset(); }

    TByteBlock clone() const
    {
        TByteBlock copy(size_);
        if (size_)
            std::memcpy(copy.data(), data(), size_);
        return copy;
    }

private:
    std::unique_ptr<uint8_t[]> data_;
    size_t size_ = 0;
};

} // namespace gs
