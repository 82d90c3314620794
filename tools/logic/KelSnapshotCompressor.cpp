#include "tools/logic/KelSnapshotCompressor.h"

#include "tools/logic/KelSnapshotData.h"

#include <algorithm>
#include <sys/resource.h>
#include <unistd.h>

TKelSnapshotCompressor& TKelSnapshotCompressor::Instance() {
    static TKelSnapshotCompressor instance;
    return instance;
}

TKelSnapshotCompressor::~TKelSnapshotCompressor() {
    {
        const std::lock_guard lock(Lock);
        Stopping = true;
        Queue.clear();
    }
    Changed.notify_all();
    if (Worker.joinable())
        Worker.join();
}

size_t TKelSnapshotCompressor::MaxPendingBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    const size_t physical =
        pages > 0 && pageSize > 0 ? static_cast<size_t>(pages) * static_cast<size_t>(pageSize) : 0;
    return std::max(physical / 8, size_t{256} << 20);
}

void TKelSnapshotCompressor::Enqueue(std::shared_ptr<TKelSnapshotData> data) {
    const size_t bytes = data->RawSize();
    std::unique_lock lock(Lock);
    if (!FEnabled || Stopping)
        return;
    // One picture alone may pass even when it is larger than the bound.
    Changed.wait(lock, [&] {
        return Held || Stopping || PendingBytes == 0 || PendingBytes + bytes <= MaxPendingBytes();
    });
    PendingBytes += bytes;
    Queue.push_back(std::move(data));
    if (!Worker.joinable())
        Worker = std::thread([this] { Run(); });
    Changed.notify_all();
}

void TKelSnapshotCompressor::WaitIdle() {
    std::unique_lock lock(Lock);
    Changed.wait(lock, [&] { return Held || (Queue.empty() && !Running); });
}

void TKelSnapshotCompressor::SetEnabled(bool enabled) {
    const std::lock_guard lock(Lock);
    FEnabled = enabled;
}

bool TKelSnapshotCompressor::Enabled() {
    const std::lock_guard lock(Lock);
    return FEnabled;
}

void TKelSnapshotCompressor::Hold(bool held) {
    {
        const std::lock_guard lock(Lock);
        Held = held;
    }
    Changed.notify_all();
}

size_t TKelSnapshotCompressor::Pending() {
    const std::lock_guard lock(Lock);
    return Queue.size() + (Running ? 1 : 0);
}

std::shared_ptr<TKelSnapshotData> TKelSnapshotCompressor::Take() {
    auto next = std::find_if(Queue.begin(), Queue.end(),
                             [](const auto& data) { return data->Candidate != nullptr; });
    if (next == Queue.end())
        next = Queue.begin();
    std::shared_ptr<TKelSnapshotData> data = std::move(*next);
    Queue.erase(next);
    return data;
}

void TKelSnapshotCompressor::Run() {
    // The lowest share of the processor for this thread and the threads it
    // starts (on Linux the nice value is per thread and inherited): the
    // renderings the user waits for come first. Not SCHED_IDLE: a thread
    // of that class holding the memory map's lock stalls every page fault
    // of the others.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
    std::unique_lock lock(Lock);
    for (;;) {
        Changed.wait(lock, [&] { return Stopping || (!Held && !Queue.empty()); });
        if (Stopping)
            return;
        std::shared_ptr<TKelSnapshotData> data = Take();
        const size_t bytes = data->RawSize();
        Running = true;
        lock.unlock();
        // A snapshot whose states are all gone needs no work.
        bool again = false;
        if (data.use_count() > 1) {
            if (data->Candidate)
                again = !data->CompareWithCandidate();
            else
                data->Compress();
        }
        lock.lock();
        Running = false;
        if (again && !Stopping)
            Queue.push_back(std::move(data));
        else
            PendingBytes -= std::min(PendingBytes, bytes);
        Changed.notify_all();
    }
}
