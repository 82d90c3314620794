// Deals with undo snapshots on a background thread, so that a step returns
// as soon as its picture is on screen. A snapshot that may equal an earlier
// one is compared first (cheap, and it frees its raw pixels at once when
// they are equal); the others are compressed in the order they came. The
// worker runs at the lowest priority: renderings the user waits for come
// first.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

struct TKelSnapshotData;

class TKelSnapshotCompressor {
public:
    // The one worker of the program; started on first use, stopped at exit
    // (jobs still waiting are dropped: their snapshots keep the raw pixels).
    static TKelSnapshotCompressor& Instance();

    ~TKelSnapshotCompressor();
    TKelSnapshotCompressor(const TKelSnapshotCompressor&) = delete;
    TKelSnapshotCompressor& operator=(const TKelSnapshotCompressor&) = delete;

    // Queues data. When the raw pixels waiting already fill MaxPendingBytes,
    // the caller first waits until the worker has worked some off: steps
    // that come faster than compression cannot fill the memory. Nothing is
    // queued while disabled.
    void Enqueue(std::shared_ptr<TKelSnapshotData> data);
    // Returns when no job waits or runs (at once while held).
    void WaitIdle();

    // Without the worker snapshots keep their raw pixels: for a process
    // that never undoes (verlome-cli), the work would only slow it down.
    void SetEnabled(bool enabled);
    bool Enabled();
    // Test seam: while held no job starts and Enqueue never waits, so undo,
    // redo and the rest can be tried while the work is pending.
    void Hold(bool held);

    // Jobs queued or running.
    size_t Pending();

    // An eighth of the physical memory, at least 256 MiB.
    static size_t MaxPendingBytes();

private:
    TKelSnapshotCompressor() = default;
    void Run();
    // The next job: the first one that has a comparison to make, else the
    // oldest. The queue is not empty.
    std::shared_ptr<TKelSnapshotData> Take();

    std::mutex Lock;
    std::condition_variable Changed;
    std::deque<std::shared_ptr<TKelSnapshotData>> Queue;
    // Raw bytes of the queued and running jobs, as they were queued.
    size_t PendingBytes = 0;
    bool Running = false;
    bool Held = false;
    bool FEnabled = true;
    bool Stopping = false;
    std::thread Worker;
};
