// The open and save dialogs' background worker: builds the thumbnail of the
// newest file asked for and hands it to the user-interface thread. Requests
// overwrite each other, so a quick walk over many files builds at most the
// one being built and the last one.
#pragma once

#include "core/KelFileFormats.h"

#include <QObject>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class TKelDialogPreviewThread {
public:
    using TDeliver = std::function<void(std::unique_ptr<TKelThumbnail> thumbnail)>;

    // Starts the worker. deliver runs on receiver's (the user-interface)
    // thread with the thumbnail of the newest request, unless a newer request
    // or Terminate came first. receiver keeps this object for its whole life
    // (a dialog owns its worker), so no call is due once either is gone.
    TKelDialogPreviewThread(const TKelFileFormats& formats, QObject& receiver, TDeliver deliver);
    // Terminates.
    ~TKelDialogPreviewThread();
    TKelDialogPreviewThread(const TKelDialogPreviewThread&) = delete;
    TKelDialogPreviewThread& operator=(const TKelDialogPreviewThread&) = delete;

    // A thumbnail of fileName fitting width x height (device pixels).
    void Request(const std::string& fileName, int width, int height);
    // Stops the worker and waits for it; later deliveries are dropped.
    void Terminate();
    bool Terminated() const;

private:
    void Execute();
    // True when request is still the newest and the worker runs.
    bool IsCurrent(uint64_t request) const;

    const TKelFileFormats& Formats;
    QObject& Receiver;
    TDeliver Deliver;

    mutable std::mutex Lock;
    std::condition_variable Wake;
    // Guarded by Lock: the pending request (empty name: none), the number of
    // the newest request and the stop flag.
    std::string PendingFileName;
    int PendingWidth = 0;
    int PendingHeight = 0;
    uint64_t Newest = 0;
    bool Stopping = false;

    std::thread Worker;
};
