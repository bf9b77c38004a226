#pragma once
// Skipping through JSON text to the bytes that shape it, for the passes that look at a scene
// file's outline without reading its values (its top-level keys, its count of objects).
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dune::textscan {

inline bool isQuoteOrBracket(unsigned char c) { return c == '"' || c == '{' || c == '}' || c == '[' || c == ']'; }

// The first quote or bracket at or after p, or end: sixteen bytes at a time where the machine can.
inline const char* nextQuoteOrBracket(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"'), openBrace = _mm_set1_epi8('{'), closeBrace = _mm_set1_epi8('}');
    const __m128i openBracket = _mm_set1_epi8('['), closeBracket = _mm_set1_epi8(']');
    for (; end - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, openBrace)),
                                         _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, closeBrace), _mm_cmpeq_epi8(v, openBracket)),
                                                      _mm_cmpeq_epi8(v, closeBracket)));
        if (const int mask = _mm_movemask_epi8(hit)) return p + __builtin_ctz(static_cast<unsigned>(mask));
    }
#endif
    while (p < end && !isQuoteOrBracket(static_cast<unsigned char>(*p))) ++p;
    return p;
}

}  // namespace dune::textscan
