// The threads a frame's independent work is spread over: a few started once
// with their owner and kept waiting between tasks, so a frame starts no
// thread and allocates nothing. The caller's own thread always takes part
// 0 of a task; one thread in all means no worker at all.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace glyph {

// Whether this build can start threads (std::thread with a working runtime);
// without it every frame runs on the caller's thread alone.
bool workerThreadsAvailable();

// The default thread count: 1. Spreading is handed over mesh by mesh, and on
// scenes of many meshes of a few thousand faces (an imported city of 1M or
// 10M triangles) the hand-overs cost more than the second core gains, so
// more threads are asked for, with --threads, where they pay.
constexpr int32_t kMaxThreads = 64;
int32_t defaultThreadCount();

// The value of a --threads option: a whole number from 1 to kMaxThreads, and
// only 1 in a build without threads. Fills `count` and gives nothing, or
// gives the one line that says why the text is refused.
std::optional<std::string> parseThreadCount(const std::string& text, int32_t& count);

// Below these sizes a mesh's transform or draw stays on the caller's
// thread: waking the workers would cost more than they save. Every mesh
// of the embedded flight is below both, so it draws as on one thread.
struct SpreadLimits {
    int32_t minVertices = 4096;
    int32_t minTriangles = 4096;
};

class RenderWorkers {
public:
    // `threads` in all (clamped to 1 .. kMaxThreads, and to 1 where the build
    // has no threads), the caller's among them.
    explicit RenderWorkers(int32_t threads);
    ~RenderWorkers();
    RenderWorkers(const RenderWorkers&) = delete;
    RenderWorkers& operator=(const RenderWorkers&) = delete;

    int32_t threads() const { return threads_; }

    // Calls task(part) for part 0 .. threads() - 1, each on its own thread
    // (part 0 on the caller's), and returns once every part has returned.
    template <class Task>
    void runParts(Task& task) {
        run(&callTask<Task>, &task);
    }

    SpreadLimits limits;

    // Where the draw's bands meet, for a buffer bandHeight rows high: kept
    // by the spread draw (spread_pipeline.cpp) from one draw to the next.
    int32_t bandEdges[kMaxThreads + 1] = {};
    int32_t bandHeight = 0;

    // Tests only: called on each part's thread before it starts, so the
    // parts may be made to finish in any order.
    void (*beforePart)(int32_t part) = nullptr;

private:
    using TaskCall = void (*)(void* task, int32_t part);
    template <class Task>
    static void callTask(void* task, int32_t part) {
        (*static_cast<Task*>(task))(part);
    }
    void run(TaskCall call, void* task);
    void workerLoop(int32_t part);

    struct Threads;
    int32_t threads_ = 1;
    // Read only by the workers, which a build without threads has none of.
    [[maybe_unused]] TaskCall call_ = nullptr;
    [[maybe_unused]] void* task_ = nullptr;
    [[maybe_unused]] bool stopping_ = false;
    // Bumped once per task: the workers wait for it to move.
    std::atomic<uint32_t> generation_{0};
    // Workers still running the current task.
    std::atomic<int32_t> running_{0};
    std::unique_ptr<Threads> started_;
};

}  // namespace glyph
