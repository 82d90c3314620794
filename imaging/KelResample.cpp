// The two-pass resampler. Each source row is filtered horizontally once into
// a small ring of 32-bit sums, and every destination row weighs the rows of
// its window from that ring. Integer sums are exact in any order, so this
// writes the same bytes as filtering each destination row vertically first.
#include "imaging/KelMemoryBudget.h"
#include "imaging/KelPixelMemory.h"
#include "imaging/KelPixels.h"
#include "imaging/KelResampleKernels.h"
#include "imaging/KelResampler.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

namespace {

// Filtered rows one thread keeps, in bytes: small enough for the core's
// second-level cache. Wider images are done in column strips.
constexpr int64_t RingBudget = 512 * 1024;
constexpr int64_t MinStripWidth = 16;
// Below this many destination pixels a second thread costs more than it saves.
constexpr int64_t ThreadedMinPixels = 1 << 16;
// Bands handed out per thread, so a thread slowed by other work gets fewer.
constexpr int64_t BandsPerThread = 4;
constexpr int64_t MinBandRows = 16;
constexpr int64_t NoRow = std::numeric_limits<int64_t>::min();

// Vertical weights of the destination rows, dense over each row's window.
struct TResampleRows {
    std::vector<int32_t> First; // first source row of the window
    std::vector<int32_t> Count;
    std::vector<int32_t> Offset; // into Weights
    std::vector<int32_t> Weights;
};

// Everything the threads share; read-only while they run.
struct TPlan {
    const TKelPixels* Source = nullptr;
    TKelPixels* Dest = nullptr;
    TRect Clip;           // destination pixels to compute
    int32_t X0 = 0;       // source column at the base of each source row
    int64_t Readable = 0; // bytes of pixels from a row base to the row's end
    TResampleColumns Columns;
    TResampleRows Rows;
    int32_t FirstRow = 0; // smallest source row used
    int32_t LastRow = 0;  // largest source row used
    int32_t RingRows = 0; // filtered rows kept per thread
    int32_t StripWidth = 0;
    int32_t RowLength = 0; // 32-bit elements per filtered row
    bool Clamp = false;
    const TResampleKernels* Kernels = nullptr;
};

// Sum of the weights' magnitudes in the heaviest cluster: bounds every
// partial sum of that axis.
int64_t HeaviestCluster(const TMappingTable& table) {
    int64_t heaviest = 0;
    for (const TCluster& cluster : table) {
        int64_t sum = 0;
        for (const TClusterEntry& entry : cluster)
            sum += entry.Weight < 0 ? -int64_t{entry.Weight} : entry.Weight;
        heaviest = std::max(heaviest, sum);
    }
    return heaviest;
}

// Adds the weights of one cluster into the dense window starting at its
// first index; false when a weight does not fit T.
template <class T> bool Densify(const TCluster& cluster, T* dense) {
    const int32_t first = cluster.front().Index;
    for (const TClusterEntry& entry : cluster) {
        const int64_t merged = int64_t{dense[entry.Index - first]} + entry.Weight;
        if (merged > std::numeric_limits<T>::max() || merged < -std::numeric_limits<T>::max())
            return false;
        dense[entry.Index - first] = static_cast<T>(merged);
    }
    return true;
}

bool PackColumns(const TMappingTable& table, TPlan& plan) {
    // The row base is the smallest index of all clusters, not that of the
    // first: a cluster centred on a whole source pixel is that pixel alone and
    // can start right of the cluster after it.
    int32_t x0 = std::numeric_limits<int32_t>::max();
    int64_t widest = 1;
    for (const TCluster& cluster : table) {
        x0 = std::min(x0, cluster.front().Index);
        widest =
            std::max<int64_t>(widest, int64_t{cluster.back().Index} - cluster.front().Index + 1);
    }
    TResampleColumns& columns = plan.Columns;
    columns.Taps = static_cast<int32_t>((widest + 3) / 4 * 4);
    columns.Start.resize(table.size());
    columns.Count.resize(table.size());
    columns.Weights.assign(table.size() * static_cast<size_t>(columns.Taps), 0);
    for (size_t p = 0; p < table.size(); ++p) {
        const TCluster& cluster = table[p];
        columns.Start[p] = 3 * (cluster.front().Index - x0);
        columns.Count[p] = cluster.back().Index - cluster.front().Index + 1;
        // The vector kernels multiply 16-bit weights.
        if (!Densify(cluster, columns.Weights.data() + p * columns.Taps))
            return false;
    }
    plan.X0 = x0;
    plan.Readable = 3 * (int64_t{plan.Source->Left} + plan.Source->Width - x0);
    return true;
}

bool PackRows(const TMappingTable& table, TPlan& plan) {
    TResampleRows& rows = plan.Rows;
    int32_t firstRow = std::numeric_limits<int32_t>::max();
    int32_t lastRow = std::numeric_limits<int32_t>::min();
    int32_t widest = 1;
    size_t total = 0;
    for (const TCluster& cluster : table) {
        const int32_t count = cluster.back().Index - cluster.front().Index + 1;
        firstRow = std::min(firstRow, cluster.front().Index);
        lastRow = std::max(lastRow, cluster.back().Index);
        widest = std::max(widest, count);
        rows.First.push_back(cluster.front().Index);
        rows.Count.push_back(count);
        rows.Offset.push_back(static_cast<int32_t>(total));
        total += static_cast<size_t>(count);
    }
    if (total > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        return false;
    rows.Weights.assign(total, 0);
    for (size_t k = 0; k < table.size(); ++k)
        if (!Densify(table[k], rows.Weights.data() + rows.Offset[k]))
            return false;
    plan.FirstRow = firstRow;
    plan.LastRow = lastRow;
    plan.RingRows = widest + 1;
    return true;
}

// Strips narrow enough that one thread's ring of filtered rows stays within
// the budget, and of equal width.
void ChooseStrips(TPlan& plan) {
    const int64_t width = plan.Clip.Width();
    const int64_t widest = std::max(MinStripWidth, RingBudget / (12 * int64_t{plan.RingRows}));
    const int64_t strips = (width + widest - 1) / widest;
    plan.StripWidth = static_cast<int32_t>((width + strips - 1) / strips);
    // One spare element for the vector kernels' fourth lane; 32-byte rows.
    plan.RowLength = static_cast<int32_t>((3 * int64_t{plan.StripWidth} + 1 + 7) / 8 * 8);
}

struct TPixelMemoryDeleter {
    size_t Size;
    void operator()(void* memory) const { FreePixelMemory(memory, Size); }
};

// One thread's ring of horizontally filtered source rows.
class TWorker {
public:
    explicit TWorker(const TPlan& plan) : Plan(plan) {}

    bool Allocate() {
        const size_t bytes = static_cast<size_t>(Plan.RingRows) *
                             static_cast<size_t>(Plan.RowLength) * sizeof(int32_t);
        Ring = std::unique_ptr<int32_t[], TPixelMemoryDeleter>(
            static_cast<int32_t*>(AllocatePixelMemory(bytes)), TPixelMemoryDeleter{bytes});
        Tags.assign(static_cast<size_t>(Plan.RingRows), NoRow);
        Windows.assign(static_cast<size_t>(Plan.RingRows), nullptr);
        return Ring != nullptr;
    }

    // Destination rows [rowFrom, rowTo), counted from the clip's top.
    void Run(int32_t rowFrom, int32_t rowTo) {
        const int32_t width = Plan.Clip.Width();
        for (int32_t from = 0; from < width; from += Plan.StripWidth) {
            const int32_t to = std::min(width, from + Plan.StripWidth);
            std::fill(Tags.begin(), Tags.end(), NoRow);
            for (int32_t k = rowFrom; k < rowTo; ++k) {
                const int32_t first = Plan.Rows.First[k];
                const int32_t taps = Plan.Rows.Count[k];
                for (int32_t t = 0; t < taps; ++t)
                    Windows[t] = FilteredRow(first + t, from, to);
                Plan.Kernels->Vertical(
                    Windows.data(), Plan.Rows.Weights.data() + Plan.Rows.Offset[k], taps,
                    3 * (to - from), Plan.Clamp,
                    Plan.Dest->PixelAddress(Plan.Clip.Left + from, Plan.Clip.Top + k));
            }
        }
    }

private:
    size_t Slot(int32_t y) const {
        return static_cast<size_t>((int64_t{y} - Plan.FirstRow) % Plan.RingRows);
    }
    int32_t* SlotRow(size_t slot) const {
        return Ring.get() + slot * static_cast<size_t>(Plan.RowLength);
    }

    // The ring holds one row more than the widest window, so filling row
    // y + 1 beside y never evicts a row of the current window: the row
    // sharing its slot lies a whole ring before it.
    const int32_t* FilteredRow(int32_t y, int32_t from, int32_t to) {
        const size_t slot = Slot(y);
        if (Tags[slot] != y) {
            const uint8_t* rows[2] = {Plan.Source->PixelAddress(Plan.X0, y), nullptr};
            int32_t* out[2] = {SlotRow(slot), nullptr};
            Tags[slot] = y;
            const size_t next = Slot(y + 1);
            if (y < Plan.LastRow && Tags[next] != y + 1) {
                rows[1] = Plan.Source->PixelAddress(Plan.X0, y + 1);
                out[1] = SlotRow(next);
                Tags[next] = y + 1;
            }
            Plan.Kernels->Horizontal(rows, out, Plan.Readable, Plan.Columns, from, to);
        }
        return SlotRow(slot);
    }

    const TPlan& Plan;
    std::unique_ptr<int32_t[], TPixelMemoryDeleter> Ring{nullptr, TPixelMemoryDeleter{0}};
    std::vector<int64_t> Tags; // source row held by each slot
    std::vector<const int32_t*> Windows;
};

int ChooseThreads(const TResampleOptions& options, const TRect& clip) {
    int64_t threads = options.ThreadCount;
    if (threads <= 0)
        threads = int64_t{clip.Width()} * clip.Height() < ThreadedMinPixels
                      ? 1
                      : std::max<int64_t>(1, std::thread::hardware_concurrency());
    return static_cast<int>(std::min<int64_t>(threads, clip.Height()));
}

void RunBands(const TPlan& plan, std::vector<std::unique_ptr<TWorker>>& workers) {
    const int64_t rows = plan.Clip.Height();
    const int64_t bands = static_cast<int64_t>(workers.size()) * BandsPerThread;
    const int64_t bandRows =
        workers.size() == 1 ? rows : std::max(MinBandRows, (rows + bands - 1) / bands);
    std::atomic<int64_t> next{0};
    auto work = [&](TWorker& worker) {
        for (int64_t from; (from = next.fetch_add(bandRows)) < rows;)
            worker.Run(static_cast<int32_t>(from),
                       static_cast<int32_t>(std::min(rows, from + bandRows)));
    };
    std::vector<std::thread> helpers;
    for (size_t i = 1; i < workers.size(); ++i) {
        try {
            helpers.emplace_back(work, std::ref(*workers[i]));
        } catch (const std::system_error&) {
            break; // the threads already running share all bands
        }
    }
    work(*workers[0]);
    for (std::thread& helper : helpers)
        helper.join();
}

} // namespace

bool Resample(TKelPixels& dest, const TRect& destRect, const TRect& clipRect,
              const TKelPixels& source, const TRect& sourceRect, const TPixelResampler& filter,
              const TResampleOptions& options) {
    TPlan plan;
    if (!IntersectRect(plan.Clip, dest.Bounds(), clipRect))
        return true;
    if (dest.Bits == nullptr || dest.BytesPerPixel != 3 || source.BytesPerPixel != 3)
        return false;

    // A long thin destination (500 million by 1) has small pixels but huge
    // tables: refuse before building them rather than exhaust the machine.
    const uint64_t tableBytes =
        MappingTableBytes(plan.Clip.Width(), destRect.Width(), sourceRect.Width(), filter) +
        MappingTableBytes(plan.Clip.Height(), destRect.Height(), sourceRect.Height(), filter);
    if (!MemoryFits(tableBytes))
        return false;
    TMappingTable horizontal, vertical;
    try {
        if (!BuildMappingTable(destRect.Left, destRect.Right, plan.Clip.Left, plan.Clip.Right,
                               sourceRect.Left, sourceRect.Right, filter, horizontal) ||
            !BuildMappingTable(destRect.Top, destRect.Bottom, plan.Clip.Top, plan.Clip.Bottom,
                               sourceRect.Top, sourceRect.Bottom, filter, vertical))
            return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (horizontal.empty() || vertical.empty())
        return true;

    // Every tap index lies inside sourceRect; it must lie inside the source.
    TRect inside;
    if (source.Bits == nullptr || !IntersectRect(inside, sourceRect, source.Bounds()) ||
        inside != sourceRect)
        return false;
    // Partial sums of either order stay below 255 * heaviest * heaviest.
    const int64_t heaviestColumn = HeaviestCluster(horizontal);
    const int64_t heaviestRow = HeaviestCluster(vertical);
    if (heaviestRow > std::numeric_limits<int32_t>::max() ||
        heaviestColumn > std::numeric_limits<int32_t>::max() / (255 * heaviestRow))
        return false;

    plan.Source = &source;
    plan.Dest = &dest;
    plan.Clamp = filter.NeedsClamping();
    const TResampleKernels* vector = options.UseSimd ? Avx2ResampleKernels() : nullptr;
    plan.Kernels = vector != nullptr ? vector : &PortableResampleKernels();
    try {
        if (!PackColumns(horizontal, plan) || !PackRows(vertical, plan))
            return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    ChooseStrips(plan);

    std::vector<std::unique_ptr<TWorker>> workers;
    for (int i = ChooseThreads(options, plan.Clip); i > 0; --i) {
        workers.push_back(std::make_unique<TWorker>(plan));
        if (!workers.back()->Allocate())
            return false;
    }
    RunBands(plan, workers);
    return true;
}
