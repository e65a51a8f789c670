#include "drawkit/PixelSpans.h"

namespace pixelspans {

namespace {

// Sixteen pixels at a time through the compiler's vector extensions: one AVX2 register, two SSE2 ones.
typedef std::uint16_t V __attribute__((vector_size(32)));
constexpr std::size_t L = 16;

#define KIT_INLINE inline __attribute__((always_inline))

KIT_INLINE V Load(const Px* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
KIT_INLINE void Store(Px* p, V v) {
    std::memcpy(p, &v, sizeof v);
}
KIT_INLINE V Splat(std::uint16_t x) {
    return V{} + x;
}
KIT_INLINE V Div255(V x) {
    return (x + 1 + (x >> 8)) >> 8;
}
KIT_INLINE V BlendV(V s, V d, V a, V na) {
    const V r = Div255((s >> 11) * a + (d >> 11) * na);
    const V g = Div255(((s >> 5) & 63) * a + ((d >> 5) & 63) * na);
    const V b = Div255((s & 31) * a + (d & 31) * na);
    return (r << 11) | (g << 5) | b;
}
KIT_INLINE V IsKey(V s, V key) {
    return reinterpret_cast<V>(s == key);
}
KIT_INLINE V MaskAlpha(V m) {
    const V g = (m >> 5) & 63;
    return (g << 2) | (g >> 4);
}

KIT_INLINE void KeyedImpl(Px* d, const Px* s, std::size_t n, Px key) {
    std::size_t i = 0;
    const V k = Splat(key);
    for (; i + L <= n; i += L) {
        const V sv = Load(s + i), dv = Load(d + i), m = IsKey(sv, k);
        Store(d + i, (sv & ~m) | (dv & m));
    }
    for (; i < n; ++i)
        if (s[i] != key)
            d[i] = s[i];
}

KIT_INLINE void BlendedImpl(Px* d, const Px* s, std::size_t n, std::uint32_t a) {
    std::size_t i = 0;
    const V va = Splat(static_cast<Px>(a)), vna = Splat(static_cast<Px>(255 - a));
    for (; i + L <= n; i += L) Store(d + i, BlendV(Load(s + i), Load(d + i), va, vna));
    for (; i < n; ++i) d[i] = pixelops::Blend(s[i], d[i], a);
}

KIT_INLINE void KeyedBlendedImpl(Px* d, const Px* s, std::size_t n, Px key, std::uint32_t a) {
    std::size_t i = 0;
    const V va = Splat(static_cast<Px>(a)), vna = Splat(static_cast<Px>(255 - a)), k = Splat(key);
    for (; i + L <= n; i += L) {
        const V sv = Load(s + i), dv = Load(d + i), m = IsKey(sv, k);
        Store(d + i, (BlendV(sv, dv, va, vna) & ~m) | (dv & m));
    }
    for (; i < n; ++i)
        if (s[i] != key)
            d[i] = pixelops::Blend(s[i], d[i], a);
}

KIT_INLINE void AlphaImpl(Px* d, const Px* s, const Px* m, std::size_t n) {
    std::size_t i = 0;
    for (; i + L <= n; i += L) {
        const V a = MaskAlpha(Load(m + i));
        Store(d + i, BlendV(Load(s + i), Load(d + i), a, Splat(255) - a));
    }
    for (; i < n; ++i) d[i] = pixelops::Blend(s[i], d[i], pixelops::MaskAlpha(m[i]));
}

KIT_INLINE void FillImpl(Px* d, std::size_t n, Px c) {
    std::size_t i = 0;
    const V v = Splat(c);
    for (; i + L <= n; i += L) Store(d + i, v);
    for (; i < n; ++i) d[i] = c;
}

KIT_INLINE void FillBlendedImpl(Px* d, std::size_t n, Px c, std::uint32_t a) {
    std::size_t i = 0;
    // The colour's share is the same for every pixel.
    const V cv = Splat(c), va = Splat(static_cast<Px>(a)), vna = Splat(static_cast<Px>(255 - a));
    const V sr = (cv >> 11) * va, sg = ((cv >> 5) & 63) * va, sb = (cv & 31) * va;
    for (; i + L <= n; i += L) {
        const V dv = Load(d + i);
        const V r = Div255(sr + (dv >> 11) * vna), g = Div255(sg + ((dv >> 5) & 63) * vna),
                b = Div255(sb + (dv & 31) * vna);
        Store(d + i, (r << 11) | (g << 5) | b);
    }
    for (; i < n; ++i) d[i] = pixelops::Blend(c, d[i], a);
}

// Each run built twice: for the plain processor and for AVX2 (the same vector code, twice as wide per
// instruction), picked once at run time. A table rather than ifuncs: those resolve before sanitizers start.
#if defined(__x86_64__)
#define KIT_WIDE __attribute__((target("avx2")))
#define KIT_HAS_WIDE 1
#else
#define KIT_WIDE
#define KIT_HAS_WIDE 0
#endif

struct Runs {
    void (*keyed)(Px*, const Px*, std::size_t, Px);
    void (*blended)(Px*, const Px*, std::size_t, std::uint32_t);
    void (*keyedBlended)(Px*, const Px*, std::size_t, Px, std::uint32_t);
    void (*alpha)(Px*, const Px*, const Px*, std::size_t);
    void (*fill)(Px*, std::size_t, Px);
    void (*fillBlended)(Px*, std::size_t, Px, std::uint32_t);
};

#define KIT_RUNS(SUFFIX, ATTR)                                                                 \
    ATTR void Keyed##SUFFIX(Px* d, const Px* s, std::size_t n, Px k) {                         \
        KeyedImpl(d, s, n, k);                                                                 \
    }                                                                                          \
    ATTR void Blended##SUFFIX(Px* d, const Px* s, std::size_t n, std::uint32_t a) {            \
        BlendedImpl(d, s, n, a);                                                               \
    }                                                                                          \
    ATTR void KeyedBlended##SUFFIX(Px* d, const Px* s, std::size_t n, Px k, std::uint32_t a) { \
        KeyedBlendedImpl(d, s, n, k, a);                                                       \
    }                                                                                          \
    ATTR void Alpha##SUFFIX(Px* d, const Px* s, const Px* m, std::size_t n) {                  \
        AlphaImpl(d, s, m, n);                                                                 \
    }                                                                                          \
    ATTR void Fill##SUFFIX(Px* d, std::size_t n, Px c) {                                       \
        FillImpl(d, n, c);                                                                     \
    }                                                                                          \
    ATTR void FillBlended##SUFFIX(Px* d, std::size_t n, Px c, std::uint32_t a) {               \
        FillBlendedImpl(d, n, c, a);                                                           \
    }

KIT_RUNS(Plain, )
#if KIT_HAS_WIDE
KIT_RUNS(Wide, KIT_WIDE)
#endif

const Runs& Pick() {
    static const Runs runs = [] {
#if KIT_HAS_WIDE
        if (__builtin_cpu_supports("avx2")) {
            return Runs{KeyedWide, BlendedWide, KeyedBlendedWide, AlphaWide, FillWide, FillBlendedWide};
        }
#endif
        return Runs{KeyedPlain, BlendedPlain, KeyedBlendedPlain, AlphaPlain, FillPlain, FillBlendedPlain};
    }();
    return runs;
}

}  // namespace

void Copy(Px* d, const Px* s, std::size_t n) {
    std::memmove(d, s, n * sizeof(Px));
}
void Keyed(Px* d, const Px* s, std::size_t n, Px key) {
    Pick().keyed(d, s, n, key);
}
void Blended(Px* d, const Px* s, std::size_t n, std::uint32_t a) {
    Pick().blended(d, s, n, a);
}
void KeyedBlended(Px* d, const Px* s, std::size_t n, Px key, std::uint32_t a) {
    Pick().keyedBlended(d, s, n, key, a);
}
void Alpha(Px* d, const Px* s, const Px* m, std::size_t n) {
    Pick().alpha(d, s, m, n);
}
void Fill(Px* d, std::size_t n, Px c) {
    Pick().fill(d, n, c);
}
void FillBlended(Px* d, std::size_t n, Px c, std::uint32_t a) {
    Pick().fillBlended(d, n, c, a);
}

}  // namespace pixelspans
