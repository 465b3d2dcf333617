#pragma once

// True in a tree built with AddressSanitizer: its shadow memory needs far more address space than a
// limit on it allows, and its quarantine keeps freed memory, so peaks of memory mean little there.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif
