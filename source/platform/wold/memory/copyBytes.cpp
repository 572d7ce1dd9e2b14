// Choosing the variant of copyBytes once, and the call through it.
#include "wold/memory/copyBytes.h"

#include "wold/memory/copyBytesVariants.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

void copyLibc(void* destination, const void* source, std::size_t bytes) noexcept
{
    std::memcpy(destination, source, bytes);
}

void copyFirst(void* destination, const void* source, std::size_t bytes) noexcept;

std::atomic<u32> gVariant{kCopyVariantCount};

tCopyFunction functionOf(tCopyVariant variant) noexcept
{
    switch (variant) {
    case kCopyVariantSse2:
        return &nWoldCopy::copySse2;
    case kCopyVariantAvx2:
        return &nWoldCopy::copyAvx2;
    case kCopyVariantAvx512:
        return &nWoldCopy::copyAvx512;
    default:
        return &copyLibc;
    }
}

tCopyVariant widestSupported() noexcept
{
    for (u32 v = kCopyVariantCount; v-- > kCopyVariantSse2;) {
        if (copyIsVariantSupported(static_cast<tCopyVariant>(v)))
            return static_cast<tCopyVariant>(v);
    }
    return kCopyVariantLibc;
}

tCopyVariant chooseVariant() noexcept
{
    // Read once, before any thread could change the environment in a test.
    const char* wanted = std::getenv("TARN_COPY"); // NOLINT(concurrency-mt-unsafe): read only
    if (wanted != nullptr) {
        for (u32 v = 0; v < kCopyVariantCount; ++v) {
            const auto variant = static_cast<tCopyVariant>(v);
            if (std::strcmp(wanted, copyVariantName(variant)) == 0 &&
                copyIsVariantSupported(variant))
                return variant;
        }
    }
    return widestSupported();
}

tCopyFunction install(tCopyVariant variant) noexcept
{
    const tCopyFunction function = functionOf(variant);
    gVariant.store(variant, std::memory_order_relaxed);
    // A short copy is inline in every vector variant; the C library's variant copies everything.
    gCopyBytesDispatch.inlineLimit.store(variant == kCopyVariantLibc ? 0 : 64,
                                         std::memory_order_relaxed);
    gCopyBytesDispatch.function.store(function, std::memory_order_relaxed);
    return function;
}

void copyFirst(void* destination, const void* source, std::size_t bytes) noexcept
{
    // Threads that get here together choose the same variant.
    install(chooseVariant())(destination, source, bytes);
}

} // namespace

// Until the first copy chooses, every copy goes through copyFirst; constant-initialised, so that
// copies made by other objects' static constructors find it ready.
tCopyDispatch gCopyBytesDispatch{{&copyFirst}, {0}};

tCopyVariant copyGetVariant() noexcept
{
    if (gVariant.load(std::memory_order_relaxed) >= kCopyVariantCount)
        install(chooseVariant());
    return static_cast<tCopyVariant>(gVariant.load(std::memory_order_relaxed));
}

bool copyIsVariantSupported(tCopyVariant variant) noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init(); // idempotent; makes the answer right even before static constructors
#endif
    switch (variant) {
    case kCopyVariantLibc:
        return true;
#if defined(__x86_64__) || defined(__i386__)
    case kCopyVariantSse2:
        return __builtin_cpu_supports("sse2") != 0;
    case kCopyVariantAvx2:
        return __builtin_cpu_supports("avx2") != 0;
    case kCopyVariantAvx512:
        return __builtin_cpu_supports("avx512f") != 0;
#endif
    default:
        return false;
    }
}

bool copySetVariant(tCopyVariant variant) noexcept
{
    if (variant >= kCopyVariantCount || !copyIsVariantSupported(variant))
        return false;
    install(variant);
    return true;
}

const char* copyVariantName(tCopyVariant variant) noexcept
{
    switch (variant) {
    case kCopyVariantLibc:
        return "libc";
    case kCopyVariantSse2:
        return "sse2";
    case kCopyVariantAvx2:
        return "avx2";
    case kCopyVariantAvx512:
        return "avx512";
    default:
        return "unknown";
    }
}
