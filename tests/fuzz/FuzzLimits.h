#pragma once
// A target's own libFuzzer limits. Called from LLVMFuzzerInitialize, which runs before
// libFuzzer reads its flags: the flags added here come after the command line's and win.
#include <cstdlib>
#include <cstring>
#include <vector>

namespace FuzzLimits
{
// Peak memory of the process and the largest single allocation: 512 MB.
inline void Apply(int* argc, char*** argv)
{
    static std::vector<char*> args;
    args.assign(*argv, *argv + *argc);
    static char rss[] = "-rss_limit_mb=512";
    static char allocation[] = "-malloc_limit_mb=512";
    args.push_back(rss);
    args.push_back(allocation);
    args.push_back(nullptr);
    *argc = int(args.size()) - 1;
    *argv = args.data();
}
} // namespace FuzzLimits
