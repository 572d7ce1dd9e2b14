// The buffer description that a buffered stream (input or output) hands its dispatcher with
// control 256, and the busy cells through which the dispatcher says that it still uses the buffer.
#pragma once

#include "cairn/iControlParameterBlock.h"
#include "moss/tStatus2.h"
#include "wold/base/types.h"
#include "wold/base/woldStatus.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace nTARN100 {

// A busy cell lies in memory shared with the dispatcher. The dispatcher is its only writer: it
// writes value[(sequence - 1) & 1] and then increments sequence, so the latest value is in
// value[sequence & 1]. A reader takes the sequence, reads that value and repeats while the
// sequence moved meanwhile. The increment is the dispatcher's last access when it clears the
// cell: once a reader sees 0 the cell may be freed.
struct tSharedBusyCell
{
    std::atomic<u32> sequence{0};
    std::atomic<u32> value[2] = {0, 0};

    // The writer's side (the dispatcher only).
    void publish(u32 newValue) noexcept
    {
        const u32 current = sequence.load(std::memory_order_relaxed);
        value[(current - 1u) & 1u].store(newValue, std::memory_order_relaxed);
        sequence.store(current + 1u, std::memory_order_release);
    }
    u32 read() const noexcept
    {
        for (;;) {
            const u32 current = sequence.load(std::memory_order_acquire);
            const u32 seen = value[current & 1u].load(std::memory_order_relaxed);
            std::atomic_thread_fence(std::memory_order_acquire);
            if (sequence.load(std::memory_order_relaxed) == current)
                return seen;
        }
    }
};

static_assert(sizeof(tSharedBusyCell) == 12 && std::is_standard_layout_v<tSharedBusyCell>,
              "a busy cell is three u32 words shared with the dispatcher");

// The buffer description: 22 words, in this order, the same for both directions. The six
// addresses are written and read at full pointer width (64 bits) in their places among the u32
// words, so that the partner resolves them exactly; every other word is a u32. The block carries
// the values in the host's byte order, one after the other, which for this order is also the
// natural layout of the struct (no padding), so the struct and the block agree byte for byte.
//
// The words that differ by direction (11, 12 and 13 to 22) start at 0 here; each stream sets its
// own values for them before it writes the block.
struct tBufferDescriptionBlock
{
    u64 streamLockHandleAddress = 0; //  1: the lock's tSyncHandle, valid only during the call
    u32 dispatcherArgument0 = 0;     //  2
    u32 dispatcherArgument1 = 0;     //  3
    u64 bufferAddress = 0;           //  4: the circular buffer
    u32 bufferBytes = 0;             //  5
    u32 sampleBytes = 0;             //  6: bytes of one sample record
    u64 busyCellAAddress = 0;        //  7: a tSharedBusyCell
    u64 busyCellBAddress = 0;        //  8: a tSharedBusyCell
    // 9: the read position and 10: the write position, nBRAE100::tBufferPosition each. An input
    // stream reads (word 9 is its own, 10 the dispatcher's); an output stream writes (word 9 is
    // the dispatcher's, 10 its own).
    u64 readPositionAddress = 0;  //  9: the read position
    u64 writePositionAddress = 0; // 10: the write position
    u32 updatesOwnPosition = 0;   // 11: 1 when the dispatcher itself keeps its position current
    u32 word12 = 0;               // 12
    u32 protectUnread = 0;        // 13: 1 when unread samples must not be overwritten
    u32 word14 = 0;               // 14 to 17
    u32 word15 = 0;
    u32 word16 = 0;
    u32 word17 = 0;
    u32 word18 = 0; // 18
    u32 word19 = 0; // 19, 20
    u32 word20 = 0;
    u32 word21 = 0; // 21
    u32 word22 = 0; // 22

    static constexpr u32 kWordCount = 22;
    static constexpr u32 kAddressWordCount = 6;
    // 16 u32 words and 6 addresses of 8 bytes.
    static constexpr u32 kBytes = (kWordCount - kAddressWordCount) * 4 + kAddressWordCount * 8;

    // Writes the words in order into block (which must hold kBytes from its cursor).
    void write(::nGILL100::iControlParameterBlock& block, tStatus2& status) const noexcept
    {
        block.writeU64(streamLockHandleAddress, status);
        block.writeU32(dispatcherArgument0, status);
        block.writeU32(dispatcherArgument1, status);
        block.writeU64(bufferAddress, status);
        block.writeU32(bufferBytes, status);
        block.writeU32(sampleBytes, status);
        block.writeU64(busyCellAAddress, status);
        block.writeU64(busyCellBAddress, status);
        block.writeU64(readPositionAddress, status);
        block.writeU64(writePositionAddress, status);
        for (u32 word : {updatesOwnPosition, word12, protectUnread, word14, word15, word16, word17,
                         word18, word19, word20, word21, word22})
            block.writeU32(word, status);
    }
    // Reads the words in the same order from the block's cursor; a block too short for them
    // fails with the block's error.
    void read(::nGILL100::iControlParameterBlock& block, tStatus2& status) noexcept
    {
        streamLockHandleAddress = block.readU64(status);
        dispatcherArgument0 = block.readU32(status);
        dispatcherArgument1 = block.readU32(status);
        bufferAddress = block.readU64(status);
        bufferBytes = block.readU32(status);
        sampleBytes = block.readU32(status);
        busyCellAAddress = block.readU64(status);
        busyCellBAddress = block.readU64(status);
        readPositionAddress = block.readU64(status);
        writePositionAddress = block.readU64(status);
        for (u32* word : {&updatesOwnPosition, &word12, &protectUnread, &word14, &word15, &word16,
                          &word17, &word18, &word19, &word20, &word21, &word22})
            *word = block.readU32(status);
    }

    // The dispatcher's side: reads the description from the block's start and accepts it only
    // when it describes a buffer that holds at least one record of recordBytes (which must not be
    // 0), with every address present and the busy cells aligned for their atomics. Nothing the
    // addresses point at is touched. false, with kStatusInvalidParameter unless the read itself
    // failed, for a description that must not be used.
    bool take(::nGILL100::iControlParameterBlock& block, u32 recordBytes, tStatus2& status) noexcept
    {
        if (status.isFatal())
            return false;
        block.rewind();
        read(block, status);
        if (status.isFatal())
            return false;
        const bool usable = recordBytes != 0 && sampleBytes == recordBytes &&
                            bufferBytes >= recordBytes && bufferAddress != 0 &&
                            isCellAddress(busyCellAAddress) && isCellAddress(busyCellBAddress) &&
                            readPositionAddress != 0 && writePositionAddress != 0;
        if (!usable)
            status.raiseCode(kStatusInvalidParameter);
        return usable;
    }

    static bool isCellAddress(u64 address) noexcept
    {
        return address != 0 && address % alignof(tSharedBusyCell) == 0;
    }
    template <class T>
    static u64 addressOf(T* pointer) noexcept
    {
        return static_cast<u64>(reinterpret_cast<std::uintptr_t>(pointer));
    }
    template <class T>
    static T* pointerAt(u64 address) noexcept
    {
        return reinterpret_cast<T*>(static_cast<std::uintptr_t>(address));
    }
};

static_assert(sizeof(void*) <= sizeof(u64), "addresses are carried in 64-bit words");
static_assert(std::is_standard_layout_v<tBufferDescriptionBlock>);
static_assert(sizeof(tBufferDescriptionBlock) == tBufferDescriptionBlock::kBytes &&
                  tBufferDescriptionBlock::kBytes == 112,
              "22 words with the six addresses at full width, no padding");
static_assert(offsetof(tBufferDescriptionBlock, dispatcherArgument0) == 8);
static_assert(offsetof(tBufferDescriptionBlock, bufferAddress) == 16);
static_assert(offsetof(tBufferDescriptionBlock, bufferBytes) == 24);
static_assert(offsetof(tBufferDescriptionBlock, busyCellAAddress) == 32);
static_assert(offsetof(tBufferDescriptionBlock, writePositionAddress) == 56);
static_assert(offsetof(tBufferDescriptionBlock, updatesOwnPosition) == 64);
static_assert(offsetof(tBufferDescriptionBlock, word22) == 108);

} // namespace nTARN100
