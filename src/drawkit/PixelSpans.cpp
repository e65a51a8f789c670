/*
 * Copies, fills, keys and blends runs of 5-6-5 pixels, 16 at a time in vectors, with a scalar loop
 * for what is left of a run. The Impl templates hold the loops; KIT_RUNS wraps them into a set of
 * functions for one instruction set and a table of pointers to them. The public functions at the
 * end call through the table that Pick settles on at its first call; Copy alone does without it.
 * The vector and scalar halves of a loop must give the same pixels, since the run's length decides
 * which of them a pixel meets.
 */
#include "drawkit/PixelSpans.h"

namespace pixelspans {

namespace {

// Runs of pixels through the compiler's vector extensions. V32 holds 16 pixels: one AVX2 register, two SSE2
// ones. (Wider AVX-512 vectors measured no faster: the loops wait on memory, and the turned back buffer's
// 240-pixel columns would leave a scalar tail.)
typedef std::uint16_t V32 __attribute__((vector_size(32)));

// Forced inlining puts the helpers inside the wrappers, where they are built for the wrapper's
// instruction set; as functions of their own they would be built for the plain processor.
#define KIT_INLINE inline __attribute__((always_inline))

template <class V>
KIT_INLINE V Load(const Px* p) {
    // A copy rather than a cast pointer, because a run may start at any pixel and need not be
    // aligned to 32 bytes.
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class V>
KIT_INLINE void Store(Px* p, V v) {
    std::memcpy(p, &v, sizeof v);
}
// Same formula as pixelops::Div255, in 16-bit lanes. The largest sum a blend makes is 63 * 255 =
// 16065, which gives (16065 + 1 + 62) >> 8 = 63, so no lane overflows.
template <class V>
KIT_INLINE V Div255(V x) {
    return (x + 1 + (x >> 8)) >> 8;
}
// Each lane of a and na must add up to 255: then no channel outgrows its bits and the three can be
// joined without masking. Red 31 over red 0 at a = 128 gives 3968, which divides down to 15.
template <class V>
KIT_INLINE V BlendV(V s, V d, V a, V na) {
    const V r = Div255<V>((s >> 11) * a + (d >> 11) * na);
    const V g = Div255<V>(((s >> 5) & 63) * a + ((d >> 5) & 63) * na);
    const V b = Div255<V>((s & 31) * a + (d & 31) * na);
    return (r << 11) | (g << 5) | b;
}
// A lane becomes all ones where the pixel is the key and zero elsewhere, ready for use as a bit
// mask.
template <class V>
KIT_INLINE V IsKey(V s, V key) {
    return reinterpret_cast<V>(s == key);
}
// Whether every lane of a comparison's result is set.
typedef std::uint64_t Q32 __attribute__((vector_size(32)));
template <class V>
KIT_INLINE bool AllSet(V m) {
    // The test reads exactly four 64-bit words, so a vector of another size must not compile.
    static_assert(sizeof(V) == sizeof(Q32));
    const Q32 q = reinterpret_cast<Q32>(m);
    return (q[0] & q[1] & q[2] & q[3]) == ~std::uint64_t{0};
}
// Vector form of pixelops::MaskAlpha: green 0 gives 0, 32 gives 130 and 63 gives 255, so both ends
// of the range are reached exactly.
template <class V>
KIT_INLINE V MaskAlpha(V m) {
    const V g = (m >> 5) & 63;
    return (g << 2) | (g >> 4);
}

// The key comes twice, as a pixel for the scalar loop and spread over a vector; both must hold the
// same value.
template <class V>
KIT_INLINE void KeyedImpl(Px* d, const Px* s, std::size_t n, Px key, V k) {
    constexpr std::size_t kLanes = sizeof(V) / sizeof(Px);
    std::size_t i = 0;
    // Only whole vectors are taken: a run of 37 pixels makes two rounds here and leaves 5 to the
    // loop below. A run of 0 enters neither.
    for (; i + kLanes <= n; i += kLanes) {
        const V sv = Load<V>(s + i), dv = Load<V>(d + i), m = IsKey<V>(sv, k);
        // Takes the source where the mask is clear and the target where it is set. Key pixels are
        // thus written back unchanged, not left unwritten.
        Store(d + i, (sv & ~m) | (dv & m));
    }
    for (; i < n; ++i) {
        if (s[i] != key) {
            d[i] = s[i];
        }
    }
}

// Both va and vna must be a and 255 - a in every lane, or the tail would differ from the rest of
// the run.
template <class V>
KIT_INLINE void BlendedImpl(Px* d, const Px* s, std::size_t n, std::uint32_t a, V va, V vna) {
    constexpr std::size_t kLanes = sizeof(V) / sizeof(Px);
    std::size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        Store(d + i, BlendV<V>(Load<V>(s + i), Load<V>(d + i), va, vna));
    }
    for (; i < n; ++i) {
        d[i] = pixelops::Blend(s[i], d[i], a);
    }
}

template <class V>
KIT_INLINE void KeyedBlendedImpl(Px* d, const Px* s, std::size_t n, Px key, std::uint32_t a, V k, V va,
                                 V vna) {
    constexpr std::size_t kLanes = sizeof(V) / sizeof(Px);
    std::size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        const V sv = Load<V>(s + i), m = IsKey<V>(sv, k);
        if (AllSet<V>(m)) {
            continue;  // a see-through stretch, common around a sprite: nothing to blend
        }
        // Loaded only after the test above, so a see-through stretch never touches the target's
        // memory.
        const V dv = Load<V>(d + i);
        // The blend is computed for key pixels too, and the mask then puts the old target pixel
        // back.
        Store(d + i, (BlendV<V>(sv, dv, va, vna) & ~m) | (dv & m));
    }
    for (; i < n; ++i) {
        if (s[i] != key) {
            d[i] = pixelops::Blend(s[i], d[i], a);
        }
    }
}

// The opacity differs from pixel to pixel here, so both weights are made afresh for each vector
// from the mask's green channel.
template <class V>
KIT_INLINE void AlphaImpl(Px* d, const Px* s, const Px* m, std::size_t n) {
    constexpr std::size_t kLanes = sizeof(V) / sizeof(Px);
    std::size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        const V a = MaskAlpha<V>(Load<V>(m + i));
        Store(d + i, BlendV<V>(Load<V>(s + i), Load<V>(d + i), a, 255 - a));
    }
    for (; i < n; ++i) {
        d[i] = pixelops::Blend(s[i], d[i], pixelops::MaskAlpha(m[i]));
    }
}

// Needs v to be c in every lane.
template <class V>
KIT_INLINE void FillImpl(Px* d, std::size_t n, Px c, V v) {
    constexpr std::size_t kLanes = sizeof(V) / sizeof(Px);
    std::size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        Store(d + i, v);
    }
    for (; i < n; ++i) {
        d[i] = c;
    }
}

template <class V>
KIT_INLINE void FillBlendedImpl(Px* d, std::size_t n, Px c, std::uint32_t a, V cv, V va, V vna) {
    constexpr std::size_t kLanes = sizeof(V) / sizeof(Px);
    std::size_t i = 0;
    // The colour's share is the same for every pixel.
    const V sr = (cv >> 11) * va, sg = ((cv >> 5) & 63) * va, sb = (cv & 31) * va;
    for (; i + kLanes <= n; i += kLanes) {
        const V dv = Load<V>(d + i);
        // The same sums as in BlendV with the source's products taken from above, so the result
        // equals that of pixelops::Blend in the tail.
        const V r = Div255<V>(sr + (dv >> 11) * vna), g = Div255<V>(sg + ((dv >> 5) & 63) * vna),
                b = Div255<V>(sb + (dv & 31) * vna);
        Store(d + i, (r << 11) | (g << 5) | b);
    }
    for (; i < n; ++i) {
        d[i] = pixelops::Blend(c, d[i], a);
    }
}

// Moves by bytes, not pixels, as surface pitches are given in bytes; a negative step goes to lower
// addresses.
KIT_INLINE Px* Step(Px* p, std::ptrdiff_t bytes) {
    return reinterpret_cast<Px*>(reinterpret_cast<std::uint8_t*>(p) + bytes);
}
KIT_INLINE const Px* Step(const Px* p, std::ptrdiff_t bytes) {
    return reinterpret_cast<const Px*>(reinterpret_cast<const std::uint8_t*>(p) + bytes);
}

// Each run built twice: for the plain processor and for AVX2 (the same vector code, twice as wide per
// instruction), picked once at run time. A table rather than ifuncs: those resolve before sanitizers
// start.
struct Runs {
    // The order of the members must match the initialiser at the end of KIT_RUNS. Entries of the
    // same signature, such as blended, could not be told apart by the compiler if another like it
    // were added.
    void (*keyed)(Px*, const Px*, std::size_t, Px);
    void (*blended)(Px*, const Px*, std::size_t, std::uint32_t);
    void (*keyedBlended)(Px*, const Px*, std::size_t, Px, std::uint32_t);
    void (*alpha)(Px*, const Px*, const Px*, std::size_t);
    void (*fill)(Px*, std::size_t, Px);
    void (*fillBlended)(Px*, std::size_t, Px, std::uint32_t);
    // The last two entries take several runs of n pixels each, with the byte steps from the start
    // of one run to the start of the next.
    void (*keyedRuns)(Px*, std::ptrdiff_t, const Px*, std::ptrdiff_t, std::size_t, std::size_t, Px);
    void (*fillRuns)(Px*, std::ptrdiff_t, std::size_t, std::size_t, Px);
};

// The wrappers broadcast the run's constants themselves: a broadcast written in a helper without the wide
// target is built lane by lane, even once inlined. The macro's arguments are a name part, an attribute and
// a type, which cannot stand in parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define KIT_RUNS(SUFFIX, ATTR, V)                                                                          \
    ATTR void Keyed##SUFFIX(Px* d, const Px* s, std::size_t n, Px k) {                                     \
        KeyedImpl<V>(d, s, n, k, V{} + k);                                                                 \
    }                                                                                                      \
    ATTR void Blended##SUFFIX(Px* d, const Px* s, std::size_t n, std::uint32_t a) {                        \
        BlendedImpl<V>(d, s, n, a, V{} + static_cast<Px>(a), V{} + static_cast<Px>(255 - a));              \
    }                                                                                                      \
    ATTR void KeyedBlended##SUFFIX(Px* d, const Px* s, std::size_t n, Px k, std::uint32_t a) {             \
        KeyedBlendedImpl<V>(d, s, n, k, a, V{} + k, V{} + static_cast<Px>(a),                              \
                            V{} + static_cast<Px>(255 - a));                                               \
    }                                                                                                      \
    ATTR void Alpha##SUFFIX(Px* d, const Px* s, const Px* m, std::size_t n) {                              \
        AlphaImpl<V>(d, s, m, n);                                                                          \
    }                                                                                                      \
    ATTR void Fill##SUFFIX(Px* d, std::size_t n, Px c) {                                                   \
        FillImpl<V>(d, n, c, V{} + c);                                                                     \
    }                                                                                                      \
    ATTR void FillBlended##SUFFIX(Px* d, std::size_t n, Px c, std::uint32_t a) {                           \
        FillBlendedImpl<V>(d, n, c, a, V{} + c, V{} + static_cast<Px>(a), V{} + static_cast<Px>(255 - a)); \
    }                                                                                                      \
    ATTR void KeyedRuns##SUFFIX(Px* d, std::ptrdiff_t dStep, const Px* s, std::ptrdiff_t sStep,            \
                                std::size_t n, std::size_t runs, Px k) {                                   \
        const V kv = V{} + k;                                                                              \
        for (std::size_t r = 0; r < runs; ++r, d = Step(d, dStep), s = Step(s, sStep)) {                   \
            KeyedImpl<V>(d, s, n, k, kv);                                                                  \
        }                                                                                                  \
    }                                                                                                      \
    ATTR void FillRuns##SUFFIX(Px* d, std::ptrdiff_t dStep, std::size_t n, std::size_t runs, Px c) {       \
        const V cv = V{} + c;                                                                              \
        for (std::size_t r = 0; r < runs; ++r, d = Step(d, dStep)) {                                       \
            FillImpl<V>(d, n, c, cv);                                                                      \
        }                                                                                                  \
    }                                                                                                      \
    const Runs runs##SUFFIX{Keyed##SUFFIX, Blended##SUFFIX,     KeyedBlended##SUFFIX, Alpha##SUFFIX,       \
                            Fill##SUFFIX,  FillBlended##SUFFIX, KeyedRuns##SUFFIX,    FillRuns##SUFFIX};
// NOLINTEND(bugprone-macro-parentheses)

KIT_RUNS(Plain, , V32)
#if defined(__x86_64__)
KIT_RUNS(Avx2, __attribute__((target("avx2"))), V32)
#endif

const Runs& Pick() {
    // Set up once, at the first call, and safe against several threads arriving together; later
    // calls only read the reference. Both tables live as long as the program, so it stays valid.
    static const Runs& runs = []() -> const Runs& {
#if defined(__x86_64__)
        if (__builtin_cpu_supports("avx2")) {
            return runsAvx2;
        }
#endif
        // Taken by x86-64 processors without AVX2 and by every other architecture, for which the
        // AVX2 set is not built.
        return runsPlain;
    }();
    return runs;
}

}  // namespace

// The two runs may overlap, which memmove allows. The other functions work forward through the
// run, so a target starting inside its source would overwrite pixels before they are read.
void Copy(Px* d, const Px* s, std::size_t n) {
    std::memmove(d, s, n * sizeof(Px));
}
void Keyed(Px* d, const Px* s, std::size_t n, Px key) {
    Pick().keyed(d, s, n, key);
}
// At a = 255 the source comes through exactly and at a = 0 the target stays as it is: 31 * 255 =
// 7905 divides back to 31.
void Blended(Px* d, const Px* s, std::size_t n, std::uint32_t a) {
    Pick().blended(d, s, n, a);
}
void KeyedBlended(Px* d, const Px* s, std::size_t n, Px key, std::uint32_t a) {
    Pick().keyedBlended(d, s, n, key, a);
}
// The mask m is read pixel for pixel alongside s and must hold n pixels as well.
void Alpha(Px* d, const Px* s, const Px* m, std::size_t n) {
    Pick().alpha(d, s, m, n);
}
void Fill(Px* d, std::size_t n, Px c) {
    Pick().fill(d, n, c);
}
void FillBlended(Px* d, std::size_t n, Px c, std::uint32_t a) {
    Pick().fillBlended(d, n, c, a);
}
// Chooses the table entry once for the whole block rather than once per run, which counts when the
// runs are short. The steps are in bytes, n is in pixels, and pixels between the runs are left
// alone.
void KeyedRuns(Px* d, std::ptrdiff_t dStep, const Px* s, std::ptrdiff_t sStep, std::size_t n,
               std::size_t runs, Px key) {
    Pick().keyedRuns(d, dStep, s, sStep, n, runs, key);
}
// The fill counterpart of KeyedRuns: one choice of table entry, then runs rows of n pixels, dStep
// bytes apart.
void FillRuns(Px* d, std::ptrdiff_t dStep, std::size_t n, std::size_t runs, Px c) {
    Pick().fillRuns(d, dStep, n, runs, c);
}

}  // namespace pixelspans
