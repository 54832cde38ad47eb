#pragma once
// An owned block of bytes whose contents start uninitialised, so that a reader can fill it
// straight from a stream without clearing it first. A block may also be a view of part of a
// larger buffer that it keeps alive with the other blocks cut from it (a font file read whole);
// the blocks of one buffer never overlap, so each may still change its own bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

namespace gs {

class TByteBlock {
public:
    TByteBlock() = default;
    explicit TByteBlock(size_t size)
        : owner_(size ? std::make_shared_for_overwrite<uint8_t[]>(size) : nullptr), data_(owner_.get()), size_(size)
    {
    }
    // size bytes at offset of buffer, which the block keeps alive.
    TByteBlock(std::shared_ptr<uint8_t[]> buffer, size_t offset, size_t size)
        : owner_(size ? std::move(buffer) : nullptr), data_(size ? owner_.get() + offset : nullptr), size_(size)
    {
    }
    TByteBlock(TByteBlock&& other) noexcept { swap(other); }
    TByteBlock& operator=(TByteBlock&& other) noexcept
    {
        TByteBlock(std::move(other)).swap(*this);
        return *this;
    }
    // Two blocks never share bytes by accident: copies are made with clone().
    TByteBlock(const TByteBlock&) = delete;
    TByteBlock& operator=(const TByteBlock&) = delete;

    uint8_t* data() { return data_; }
    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    explicit operator bool() const { return data_ != nullptr; }
    void reset() { TByteBlock().swap(*this); }
    // Forgets the tail; the memory stays with the block.
    void truncate(size_t size)
    {
        if (size < size_)
            size_ = size;
        if (size_ == 0)
            reset();
    }

    TByteBlock clone() const
    {
        TByteBlock copy(size_);
        if (size_)
            std::memcpy(copy.data(), data(), size_);
        return copy;
    }

private:
    void swap(TByteBlock& other) noexcept
    {
        owner_.swap(other.owner_);
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
    }

    std::shared_ptr<uint8_t[]> owner_;
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

} // namespace gs
