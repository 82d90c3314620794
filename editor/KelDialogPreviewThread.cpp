/*
 * Runs one worker thread that waits on a condition variable for a pending request, builds its
 * thumbnail outside the lock and posts it to the receiver's thread as a queued call. Request
 * overwrites the single pending slot and bumps a counter. Before posting, the worker compares its
 * request number with that counter, and the queued call compares again before delivering, so
 * superseded results and results arriving after Terminate are dropped.
 */
#include "editor/KelDialogPreviewThread.h"

#include <QMetaObject>

#include <utility>

// Worker is declared last, so the thread starts only after the mutex, condition variable and other
// fields exist.
TKelDialogPreviewThread::TKelDialogPreviewThread(const TKelFileFormats& formats, QObject& receiver,
                                                 TDeliver deliver)
    : Formats(formats), Receiver(receiver), Deliver(std::move(deliver)),
      Worker(&TKelDialogPreviewThread::Execute, this) {}

TKelDialogPreviewThread::~TKelDialogPreviewThread() {
    Terminate();
}

void TKelDialogPreviewThread::Request(const std::string& fileName, int width, int height) {
    {
        const std::lock_guard<std::mutex> guard(Lock);
        PendingFileName = fileName;
        PendingWidth = width;
        PendingHeight = height;
        // Bumped even for an empty name, which wakes nothing but still makes any thumbnail in
        // flight stale.
        ++Newest;
    }
    Wake.notify_one();
}

void TKelDialogPreviewThread::Terminate() {
    {
        const std::lock_guard<std::mutex> guard(Lock);
        Stopping = true;
    }
    Wake.notify_one();
    // joinable is false on a second call, as when the finished signal and the destructor both
    // terminate.
    if (Worker.joinable())
        Worker.join();
}

bool TKelDialogPreviewThread::Terminated() const {
    const std::lock_guard<std::mutex> guard(Lock);
    return Stopping;
}

bool TKelDialogPreviewThread::IsCurrent(uint64_t request) const {
    const std::lock_guard<std::mutex> guard(Lock);
    return !Stopping && request == Newest;
}

void TKelDialogPreviewThread::Execute() {
    for (;;) {
        std::string fileName;
        int width = 0;
        int height = 0;
        uint64_t request = 0;
        {
            std::unique_lock<std::mutex> guard(Lock);
            Wake.wait(guard, [this] { return Stopping || !PendingFileName.empty(); });
            if (Stopping)
                return;
            fileName = std::move(PendingFileName);
            // A moved-from string is not promised to be empty; clearing keeps an empty name
            // meaning no request, which the wait predicate relies on.
            PendingFileName.clear();
            width = PendingWidth;
            height = PendingHeight;
            request = Newest;
        }
        std::unique_ptr<TKelThumbnail> thumbnail;
        if (!Formats.GetThumbnail(fileName, width, thumbnail, height) || !IsCurrent(request))
            continue;
        // A queued call's functor must be copyable: the thumbnail travels in
        // a shared holder and is moved out once.
        auto handed = std::make_shared<std::unique_ptr<TKelThumbnail>>(std::move(thumbnail));
        QMetaObject::invokeMethod(
            &Receiver,
            [this, request, handed] {
                // The user-interface thread: the dialog is alive (the call
                // goes with its receiver) and owns this object.
                if (IsCurrent(request))
                    Deliver(std::move(*handed));
            },
            Qt::QueuedConnection);
    }
}
