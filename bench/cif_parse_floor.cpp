// The floor under molframe-batch's time: gemmi's CIF parser over every file given, and nothing
// else (no import, no run, no output). A static executable like molframe-batch, so that the
// two start alike.
//
// usage: cif_parse_floor FILE...
// Prints how many files parsed and how many data blocks they held; exit status 1 when a file
// does not parse (it is counted and the rest go on).
#include <gemmi/cif.hpp>

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: cif_parse_floor FILE...\n");
        return 2;
    }
    long parsed = 0;
    long blocks = 0;
    long failed = 0;
    for (int k = 1; k < argc; ++k) {
        try {
            const gemmi::cif::Document document = gemmi::cif::read_file(argv[k]);
            blocks += static_cast<long>(document.blocks.size());
            ++parsed;
        } catch (const std::exception& error) {
            std::fprintf(stderr, "cif_parse_floor: %s: %s\n", argv[k], error.what());
            ++failed;
        }
    }
    std::printf("%ld files parsed, %ld data blocks, %ld failed\n", parsed, blocks, failed);
    return failed == 0 ? 0 : 1;
}
