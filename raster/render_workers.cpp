// The worker threads and their hand-over. A task is published by storing
// its call and bumping the generation (release); each worker, woken by the
// generation's change (acquire), runs its part and counts itself out; the
// caller runs part 0 meanwhile and then waits for the count to reach zero.
// Waiting is the atomics' own wait, which spins briefly and then sleeps in
// the system, so idle workers cost nothing between frames.
#include "raster/render_workers.h"

#include <algorithm>
#include <vector>

#if GLYPH_HAVE_THREADS
#include <thread>
#endif

namespace glyph {

struct RenderWorkers::Threads {
#if GLYPH_HAVE_THREADS
    std::vector<std::thread> list;
#endif
};

bool workerThreadsAvailable() { return GLYPH_HAVE_THREADS != 0; }

int32_t defaultThreadCount() { return 1; }

std::optional<std::string> parseThreadCount(const std::string& text, int32_t& count) {
    // Two digits at most, so the value is only built from text that fits.
    int32_t value = 0;
    bool digits = !text.empty() && text.size() <= 2;
    for (const char c : text) {
        if (c < '0' || c > '9') digits = false;
        else if (digits) value = value * 10 + (c - '0');
    }
    if (!digits || value < 1 || value > kMaxThreads) {
        return "--threads takes a whole number from 1 to " + std::to_string(kMaxThreads) + ", not '" + text + "'";
    }
    if (value > 1 && !workerThreadsAvailable()) return "--threads " + text + ": this build renders on one thread";
    count = value;
    return std::nullopt;
}

RenderWorkers::RenderWorkers(int32_t threads) : started_(std::make_unique<Threads>()) {
    threads_ = workerThreadsAvailable() ? std::clamp(threads, 1, kMaxThreads) : 1;
#if GLYPH_HAVE_THREADS
    started_->list.reserve(static_cast<size_t>(threads_ - 1));
    for (int32_t part = 1; part < threads_; ++part) started_->list.emplace_back([this, part] { workerLoop(part); });
#endif
}

RenderWorkers::~RenderWorkers() {
#if GLYPH_HAVE_THREADS
    if (started_->list.empty()) return;
    stopping_ = true;
    generation_.fetch_add(1, std::memory_order_release);
    generation_.notify_all();
    for (std::thread& t : started_->list) t.join();
#endif
}

void RenderWorkers::run(TaskCall call, void* task) {
    if (threads_ == 1) {
        if (beforePart != nullptr) beforePart(0);
        call(task, 0);
        return;
    }
#if GLYPH_HAVE_THREADS
    call_ = call;
    task_ = task;
    running_.store(threads_ - 1, std::memory_order_relaxed);
    generation_.fetch_add(1, std::memory_order_release);
    generation_.notify_all();
    if (beforePart != nullptr) beforePart(0);
    call(task, 0);
    for (int32_t left = running_.load(std::memory_order_acquire); left != 0;
         left = running_.load(std::memory_order_acquire)) {
        running_.wait(left, std::memory_order_acquire);
    }
#endif
}

void RenderWorkers::workerLoop(int32_t part) {
#if GLYPH_HAVE_THREADS
    uint32_t seen = 0;
    for (;;) {
        generation_.wait(seen, std::memory_order_acquire);
        seen = generation_.load(std::memory_order_acquire);
        if (stopping_) return;
        if (beforePart != nullptr) beforePart(part);
        call_(task_, part);
        if (running_.fetch_sub(1, std::memory_order_acq_rel) == 1) running_.notify_one();
    }
#else
    (void)part;
#endif
}

}  // namespace glyph
