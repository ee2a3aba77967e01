/*
 * Works out the build's identity by finding, among the loaded objects that dl_iterate_phdr lists,
 * the one whose PT_LOAD segments hold buildIdentity's own code, then reading a GNU build-ID note
 * from its PT_NOTE segments. Without such a note, it hashes the bytes of the object's file
 * instead. The result is computed once and kept in a function-local static.
 */
#include "batch/build_identity.hpp"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

#include "batch/batch_record.hpp"
#include "system/input_file.hpp"

namespace molframe {

namespace {

/// The object holding `address` and, once found, its build ID as hexadecimal digits.
struct Search {
    uintptr_t address = 0;
    bool found = false;
    std::string id;
};

/// The build ID in a note segment: notes of name "GNU" and type NT_GNU_BUILD_ID.
std::string buildIdInNotes(const char* notes, std::size_t size) {
    std::size_t at = 0;
    // Each note is a header, then its name padded to 4 bytes, then its description padded to 4.
    // For example, n_namesz 4 ("GNU\0") and n_descsz 20 put the next note 12+4+20 bytes on.
    while (at + sizeof(ElfW(Nhdr)) <= size) {
        ElfW(Nhdr) header{};
        std::memcpy(&header, notes + at, sizeof header);
        const std::size_t name = at + sizeof header;
        const std::size_t description = name + ((header.n_namesz + 3) & ~std::size_t{3});
        const std::size_t next = description + ((header.n_descsz + 3) & ~std::size_t{3});
        // A note running past the segment's end ends the scan with no ID.
        if (next > size) break;
        if (header.n_type == NT_GNU_BUILD_ID && header.n_namesz == 4 &&
            std::memcmp(notes + name, "GNU", 4) == 0) {
            std::string hex;
            // Each byte becomes two lowercase hex digits, so a 20-byte ID gives 40.
            for (std::size_t k = 0; k < header.n_descsz; ++k) {
                char digits[3];
                std::snprintf(digits, sizeof digits, "%02x",
                              static_cast<unsigned char>(notes[description + k]));
                hex += digits;
            }
            return hex;
        }
        at = next;
    }
    return "";
}

// Returning 1 stops dl_iterate_phdr at the object holding the address; 0 moves on to the next
// object.
int searchObject(struct dl_phdr_info* info, std::size_t, void* data) {
    Search& search = *static_cast<Search*>(data);
    bool holds = false;
    for (ElfW(Half) k = 0; k < info->dlpi_phnum; ++k) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[k];
        // dlpi_addr is the object's load offset, so this is the segment's address in memory.
        const uintptr_t start = info->dlpi_addr + segment.p_vaddr;
        if (segment.p_type == PT_LOAD && search.address >= start &&
            search.address < start + segment.p_memsz) {
            holds = true;
        }
    }
    if (!holds) return 0;
    search.found = true;
    // The first note segment that yields an ID wins; later ones are skipped.
    for (ElfW(Half) k = 0; k < info->dlpi_phnum && search.id.empty(); ++k) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[k];
        if (segment.p_type != PT_NOTE) continue;
        search.id = buildIdInNotes(reinterpret_cast<const char*>(info->dlpi_addr + segment.p_vaddr),
                                   segment.p_memsz);
    }
    return 1;
}

/// The file of the object holding this code: its name from the dynamic linker, else the
/// running executable's.
std::string objectFile() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&buildIdentity), &info) != 0 && info.dli_fname &&
        info.dli_fname[0] == '/') {
        return info.dli_fname;
    }
    // Used when dladdr gives no absolute path.
    return "/proc/self/exe";
}

std::string workOutIdentity() {
    Search search;
    search.address = reinterpret_cast<uintptr_t>(&buildIdentity);
    ::dl_iterate_phdr(searchObject, &search);
    if (!search.id.empty()) return "id " + search.id;
    std::string problem;
    const std::optional<std::string> image = readInputFile(objectFile(), problem);
    if (!image) return "unknown";
    return "file " + contentHash(*image);
}

}  // namespace

const std::string& buildIdentity() {
    // The static is initialised on the first call only; later calls return the same string.
    static const std::string identity = workOutIdentity();
    return identity;
}

}  // namespace molframe
