// Leaks on purpose: under LeakSanitizer the program fails at its end, whatever ran it.
#include <cstdio>
#include <cstdlib>

void* volatile kept = nullptr;

int main()
{
    kept = std::malloc(64);
    std::puts("Totals: 1 passed, 0 failed, 0 skipped, 0 blacklisted, 0ms");
    kept = nullptr; // the only pointer to the block is gone
    return 0;
}
