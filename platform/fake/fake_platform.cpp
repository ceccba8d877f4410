// The fake platform's state and log.
#include "platform/fake/fake_platform.h"

namespace fake {

Platform& platform() {
    // A function-local static gives one instance, made on the first call and shared by every fake.
    static Platform instance;
    return instance;
}

// Assigning a new Platform clears the log and every script, hook and counter at once.
void reset() { platform() = Platform(); }

void record(const char* name, std::vector<int64_t> args, std::string text) {
    platform().calls.push_back(Call{name, std::move(args), std::move(text)});
}

int Platform::count(const std::string& name) const {
    int n = 0;
    for (const Call& c : calls) n += (c.name == name);
    return n;
}

std::vector<std::string> Platform::names() const {
    std::vector<std::string> out;
    out.reserve(calls.size());
    for (const Call& c : calls) out.push_back(c.name);
    return out;
}

}  // namespace fake
