// Model readers recurse once per level of nesting in the file; running them
// on a thread with a large stack keeps a deep but bounded file from
// overflowing the main thread's few megabytes.
#pragma once

#include <cstddef>
#include <functional>

namespace import {

constexpr size_t kReaderStackBytes = size_t{256} << 20;

// Runs work to completion on a thread with kReaderStackBytes of stack, or on
// this thread when no such thread can be made. work must not throw.
void runOnLargeStack(const std::function<void()>& work);

}  // namespace import
