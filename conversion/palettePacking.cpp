#include "conversion/palettePacking.h"

#include <algorithm>
#include <bit>
#include <map>
#include <numeric>
#include <unordered_map>

namespace tessellor {

namespace {

// Colours are numbered densely, and a set of them is a row of bits.
using TBits = std::vector<uint64_t>;

int32_t Count(const TBits &bits)
{
    int32_t n = 0;
    for (uint64_t word : bits)
        n += std::popcount(word);
    return n;
}

// |a ∪ b| - |a|: the colours b adds to a.
int32_t Added(const TBits &a, const TBits &b)
{
    int32_t n = 0;
    for (size_t i = 0; i < a.size(); ++i)
        n += std::popcount(b[i] & ~a[i]);
    return n;
}

bool Contains(const TBits &outer, const TBits &inner)
{
    for (size_t i = 0; i < outer.size(); ++i) {
        if (inner[i] & ~outer[i])
            return false;
    }
    return true;
}

void Unite(TBits &into, const TBits &from)
{
    for (size_t i = 0; i < into.size(); ++i)
        into[i] |= from[i];
}

// Distinct sets as bit rows, and for every set given, which distinct set it is.
struct TDistinctSets
{
    std::vector<uint32_t> Colours; // colour number -> colour
    std::vector<TBits> Sets;
    std::vector<int32_t> Sizes;
    std::vector<int32_t> DistinctOf;
    size_t Words = 0;
};

TDistinctSets Distinct(const std::vector<TColourSet> &sets, size_t count)
{
    TDistinctSets d;
    std::unordered_map<uint32_t, int32_t> number;
    for (size_t i = 0; i < count; ++i) {
        for (uint32_t colour : sets[i]) {
            if (number.emplace(colour, int32_t(d.Colours.size())).second)
                d.Colours.push_back(colour);
        }
    }
    d.Words = std::max<size_t>(1, (d.Colours.size() + 63) / 64);
    std::map<TBits, int32_t> seen;
    d.DistinctOf.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        TBits bits(d.Words, 0);
        for (uint32_t colour : sets[i]) {
            const int32_t n = number[colour];
            bits[size_t(n) / 64] |= uint64_t(1) << (n % 64);
        }
        const auto [at, added] = seen.emplace(bits, int32_t(d.Sets.size()));
        if (added) {
            d.Sizes.push_back(Count(bits));
            d.Sets.push_back(std::move(bits));
        }
        d.DistinctOf.push_back(at->second);
    }
    return d;
}

// The sets no other set contains, largest first (the first given first among equals): a
// packing of these holds every set.
std::vector<int32_t> MaximalSets(const TDistinctSets &d)
{
    std::vector<int32_t> order(d.Sets.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int32_t a, int32_t b) { return d.Sizes[a] > d.Sizes[b]; });
    // A set's superset must hold each of its colours: look only among the maximal sets that hold
    // its first colour.
    std::vector<std::vector<int32_t>> holding(d.Colours.size());
    std::vector<int32_t> maximal;
    for (int32_t s : order) {
        const TBits &bits = d.Sets[s];
        int32_t first = -1;
        for (size_t w = 0; w < bits.size() && first < 0; ++w) {
            if (bits[w])
                first = int32_t(w * 64 + size_t(std::countr_zero(bits[w])));
        }
        if (first < 0)
            continue; // no colour but the backdrop: any palette holds it
        bool contained = false;
        for (int32_t m : holding[first]) {
            if (Contains(d.Sets[m], bits)) {
                contained = true;
                break;
            }
        }
        if (contained)
            continue;
        maximal.push_back(s);
        for (size_t w = 0; w < bits.size(); ++w) {
            for (uint64_t word = bits[w]; word; word &= word - 1)
                holding[w * 64 + size_t(std::countr_zero(word))].push_back(s);
        }
    }
    return maximal;
}

// A depth-first search over the maximal sets, each put in a palette it fits, the palettes it
// shares most colours with first, then a new palette, then the other palettes, tightest first.
// It gives up once it has tried `budget` placements.
class TSearch
{
public:
    TSearch(const TDistinctSets &d, std::vector<int32_t> sets, int32_t capacity,
            int32_t maxPalettes)
        : d(d)
        , sets(std::move(sets))
        , capacity(capacity)
        , maxPalettes(maxPalettes)
    {
        // The colours the sets from i on bring: a lower bound of the room they need.
        after.assign(this->sets.size() + 1, TBits(d.Words, 0));
        for (size_t i = this->sets.size(); i-- > 0;) {
            after[i] = after[i + 1];
            Unite(after[i], d.Sets[this->sets[i]]);
        }
        placedIn.assign(this->sets.size(), -1);
    }

    bool Run() { return Place(0); }

    std::vector<TBits> Palettes;
    std::vector<int32_t> placedIn; // for every maximal set, its palette

private:
    bool Place(size_t i)
    {
        if (i == sets.size())
            return true;
        if (--budget < 0)
            return false;
        // Room left against the colours still to come that no palette holds yet.
        int64_t room = int64_t(maxPalettes - int32_t(Palettes.size())) * capacity;
        TBits missing = after[i];
        for (const TBits &palette : Palettes) {
            room += capacity - Count(palette);
            for (size_t w = 0; w < missing.size(); ++w)
                missing[w] &= ~palette[w];
        }
        if (Count(missing) > room)
            return false;

        const TBits &set = d.Sets[sets[i]];
        const int32_t size = d.Sizes[sets[i]];
        struct TChoice
        {
            int32_t Palette; // -1: a new one
            int32_t Rank;
            int32_t Added;
            int32_t Free;
        };
        std::vector<TChoice> choices;
        for (int32_t p = 0; p < int32_t(Palettes.size()); ++p) {
            const int32_t added = Added(Palettes[p], set);
            const int32_t used = Count(Palettes[p]);
            if (used + added > capacity)
                continue;
            choices.push_back({p, added < size ? 0 : 2, added, capacity - used});
        }
        if (int32_t(Palettes.size()) < maxPalettes)
            choices.push_back({-1, 1, size, capacity});
        std::stable_sort(choices.begin(), choices.end(), [](const TChoice &a, const TChoice &b) {
            if (a.Rank != b.Rank)
                return a.Rank < b.Rank;
            return a.Rank == 0 ? a.Added < b.Added : a.Free < b.Free;
        });
        for (const TChoice &choice : choices) {
            if (choice.Palette < 0) {
                Palettes.push_back(set);
                placedIn[i] = int32_t(Palettes.size()) - 1;
                if (Place(i + 1))
                    return true;
                Palettes.pop_back();
            } else {
                const TBits before = Palettes[choice.Palette];
                Unite(Palettes[choice.Palette], set);
                placedIn[i] = choice.Palette;
                if (Place(i + 1))
                    return true;
                Palettes[choice.Palette] = before;
            }
            if (budget < 0)
                return false;
        }
        return false;
    }

    const TDistinctSets &d;
    std::vector<int32_t> sets;
    int32_t capacity;
    int32_t maxPalettes;
    std::vector<TBits> after;
    int64_t budget = 1'000'000;
};

// The search opens a palette of its own for a set that shares no colour with those placed, while
// there is room for one: palettes whose colours fit in one are joined (largest first, each into
// the first that has room), so that a map of few colours takes few palettes. Every set stays in
// the palette that grew from its own.
void JoinPalettes(std::vector<TBits> &palettes, int32_t capacity)
{
    std::stable_sort(palettes.begin(), palettes.end(),
                     [](const TBits &a, const TBits &b) { return Count(a) > Count(b); });
    std::vector<TBits> joined;
    for (TBits &palette : palettes) {
        const auto room = std::find_if(joined.begin(), joined.end(), [&](const TBits &into) {
            return Count(into) + Added(into, palette) <= capacity;
        });
        if (room != joined.end())
            Unite(*room, palette);
        else
            joined.push_back(std::move(palette));
    }
    palettes = std::move(joined);
}

// Packs the first `count` sets; an empty result when they do not fit.
bool PackFirst(const std::vector<TColourSet> &sets, size_t count, int32_t capacity,
               int32_t maxPalettes, TPalettePacking *result)
{
    const TDistinctSets d = Distinct(sets, count);
    for (int32_t size : d.Sizes) {
        if (size > capacity)
            return false;
    }
    if (int64_t(d.Colours.size()) > int64_t(capacity) * std::max(maxPalettes, 0))
        return false;
    TSearch search(d, MaximalSets(d), capacity, maxPalettes);
    if (!search.Run())
        return false;
    if (!result)
        return true;
    JoinPalettes(search.Palettes, capacity);

    // Every set goes to the palette numbered first among those that hold it, palettes numbered
    // by the first set they take: equal sets always share a palette.
    std::vector<int32_t> number(search.Palettes.size(), -1);
    int32_t numbered = 0;
    result->PaletteOf.assign(count, -1);
    std::vector<int32_t> chosen(d.Sets.size(), -2);
    for (size_t i = 0; i < count; ++i) {
        const int32_t s = d.DistinctOf[i];
        if (chosen[s] == -2) {
            int32_t best = -1;
            for (int32_t p = 0; p < int32_t(search.Palettes.size()); ++p) {
                if (!Contains(search.Palettes[p], d.Sets[s]))
                    continue;
                if (best < 0 || (number[p] >= 0 && (number[best] < 0 || number[p] < number[best])))
                    best = p;
            }
            if (best < 0) {
                // No colour but the backdrop and no palette yet: the first palette serves.
                if (search.Palettes.empty()) {
                    search.Palettes.emplace_back(d.Words, 0);
                    number.push_back(-1);
                }
                best = 0;
            }
            if (number[best] < 0)
                number[best] = numbered++;
            chosen[s] = best;
        }
        result->PaletteOf[i] = number[chosen[s]];
    }
    result->Palettes.assign(size_t(numbered), {});
    for (size_t p = 0; p < search.Palettes.size(); ++p) {
        if (number[p] < 0)
            continue;
        TColourSet &colours = result->Palettes[number[p]];
        for (size_t w = 0; w < search.Palettes[p].size(); ++w) {
            for (uint64_t word = search.Palettes[p][w]; word; word &= word - 1)
                colours.push_back(d.Colours[w * 64 + size_t(std::countr_zero(word))]);
        }
        std::sort(colours.begin(), colours.end());
    }
    result->Packed = true;
    return true;
}

} // namespace

TPalettePacking PackPalettes(const std::vector<TColourSet> &sets, int32_t capacity,
                             int32_t maxPalettes)
{
    TPalettePacking result;
    if (PackFirst(sets, sets.size(), capacity, maxPalettes, &result))
        return result;
    // The shortest run of sets from the first that does not fit ends in the set to name.
    size_t fits = 0, fails = sets.size();
    while (fails - fits > 1) {
        const size_t middle = fits + (fails - fits) / 2;
        if (PackFirst(sets, middle, capacity, maxPalettes, nullptr))
            fits = middle;
        else
            fails = middle;
    }
    result = {};
    result.FirstUnplaced = int32_t(fails) - 1;
    return result;
}

} // namespace tessellor
