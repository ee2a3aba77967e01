// molframe: principal axes of a molecule from "at.cif" and "kesp.dat" in the working directory.
// Takes no arguments but --help (-h), --version (-V) and --right-handed; any other is ignored
// with a warning.
#include <cstdio>
#include <string>
#include <string_view>

#include "run/run_in_folder.hpp"

namespace {

// Written to stdout by --help or -h; the program then ends with status 0 without running.
constexpr const char* usage =
    "usage: molframe [--right-handed] [-h | --help | -V | --version]\n"
    "\n"
    "Finds the principal axes of a molecule in a crystal structure. Run it in a folder that\n"
    "holds the two inputs; it takes no other arguments and asks nothing.\n"
    "\n"
    "  --right-handed  when VL, VS, VV form a left-handed set, reverse VV before the molecular\n"
    "                  coordinates are formed, so that mc.xyz is the molecule and not its\n"
    "                  mirror image; the report says so after the axes. Without it the\n"
    "                  axes keep the eigensolver's signs, as the old program's reports do,\n"
    "                  and a warning says when mc.xyz is a mirror image.\n"
    "\n"
    "Reads:\n"
    "  at.cif    the structure: the cell lines and the atom-site loop (label, type symbol,\n"
    "            x, y, z, ..., disorder assembly, disorder group)\n"
    "  kesp.dat  the selection: one flag digit per atom, or a blank flag record and a range\n"
    "Writes:\n"
    "  at.dat    the report: cell, atom listing, selection, transfer matrix, centre of\n"
    "            gravity, moment tensor, principal axes with extents, molecular coordinates\n"
    "  mc.xyz    the molecule in its principal frame, as an XYZ file\n"
    "\n"
    "Exit status: 0 when the run went through (a note names any floating-point exceptions);\n"
    "2 when an input is missing or unreadable or an output cannot be written, with one line\n"
    "naming the file, the record and the cause. Warnings on misread input leave the status.\n"
    "\n"
    "Any CIF: molframe-import converts it to the at.cif that molframe reads (and can complete\n"
    "molecules by symmetry); molframe-batch runs many structures at once.\n";

}  // namespace

int main(int argc, char** argv) {
    std::string ignored;
    bool rightHanded = false;
    // Arguments are checked left to right, so the first of --help or --version ends the program
    // before any argument after it is looked at, and --right-handed earlier on the line has no
    // effect then.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::fputs(usage, stdout);
            return 0;
        }
        if (argument == "--version" || argument == "-V") {
            // MOLFRAME_VERSION is a macro that must be defined when this file is compiled.
            std::printf("molframe %s\n", MOLFRAME_VERSION);
            return 0;
        }
        if (argument == "--right-handed") {
            rightHanded = true;
            continue;
        }
        // A blank goes only between arguments, so "x" and "y" are listed as "x y".
        ignored += ignored.empty() ? "" : " ";
        ignored += argument;
    }
    // Unknown arguments only warn on stderr: the run goes on and the exit status is left to
    // runInFolder.
    if (!ignored.empty()) {
        std::fprintf(stderr,
                     "molframe: arguments ignored (molframe takes none but --right-handed): %s\n",
                     ignored.c_str());
    }
    // The exit status is runInFolder's result, 0 or 2 as the usage text describes.
    return molframe::runInFolder(rightHanded);
}
