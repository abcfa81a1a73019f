// Reads valgrind lackey's trace of every instruction and data access (--trace-mem=yes) on its
// standard input and writes, one per line in hexadecimal, the offset from BEGIN of each 8-byte
// granule of [BEGIN, END) that the trace touches, in the order of its first touch.
//
//   touches BEGIN END      (both hexadecimal addresses)
//
// The trace is very long (its size is in docs/startup.md); this is the part of
// tools/startup-order.sh that has to be fast.

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: touches BEGIN END   (hexadecimal addresses)\n");
        return 2;
    }
    const unsigned long begin = std::strtoul(argv[1], nullptr, 16);
    const unsigned long end = std::strtoul(argv[2], nullptr, 16);
    if (end <= begin) {
        std::fprintf(stderr, "touches: END must lie above BEGIN\n");
        return 2;
    }
    std::vector<bool> seen((end - begin) / 8 + 1);
    std::vector<char> buffer(1 << 20);
    std::setvbuf(stdin, nullptr, _IOFBF, 1 << 20);

    // Lines are "I  ADDR,SIZE" for an instruction and " L ADDR,SIZE", " S ...", " M ..." for a
    // load, store or modify; anything else is valgrind's own output.
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), stdin) != nullptr) {
        const char* line = buffer.data();
        const bool access = (line[0] == 'I' && line[1] == ' ') ||
                            (line[0] == ' ' && (line[1] == 'L' || line[1] == 'S' || line[1] == 'M'));
        if (!access || line[2] != ' ') continue;
        const unsigned long address = std::strtoul(line + 3, nullptr, 16);
        if (address < begin || address >= end) continue;
        const unsigned long granule = (address - begin) / 8;
        if (seen[granule]) continue;
        seen[granule] = true;
        std::printf("%lx\n", granule * 8);
    }
    return 0;
}
