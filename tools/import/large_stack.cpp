/*
 * Runs a callable on a pthread given kReaderStackBytes of stack and joins it, so the caller waits
 * until work ends; if the attributes, the stack size or the thread cannot be set up, work runs on
 * the calling thread instead.
 */
#include "large_stack.h"

#include <pthread.h>

namespace import {

namespace {

// The std::function stays alive for the thread because the caller joins before returning.
void* runWork(void* work) {
    (*static_cast<const std::function<void()>*>(work))();
    return nullptr;
}

}  // namespace

void runOnLargeStack(const std::function<void()>& work) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
        work();
        return;
    }
    pthread_t thread;
    const bool started = pthread_attr_setstacksize(&attributes, kReaderStackBytes) == 0 &&
                         pthread_create(&thread, &attributes, runWork,
                                        const_cast<std::function<void()>*>(&work)) == 0;
    pthread_attr_destroy(&attributes);
    if (started) pthread_join(thread, nullptr);
    else work();
}

}  // namespace import
