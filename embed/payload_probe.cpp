// payload_probe.cpp - test runtime: made into installers by the writer like
// the installer's runtime.
//
// It hands the embedded archive and digest to the build tests so that they
// can compare them with the files the build packed:
//   payload_probe archive   writes the embedded archive bytes to stdout
//   payload_probe digest    writes the 32 embedded digest bytes to stdout
//   payload_probe check     checks where the data lives (page alignment,
//                           read-only archive pages after all other data,
//                           read-only digest) and
//                           prints "size <archive bytes>"
//   payload_probe unpacked  prints the recorded unpacked size in bytes
//   payload_probe catalogues  prints the catalogue member's length and the
//                           catalogues' path in the archive
// Exit status 0 on success, 1 with a message on stderr otherwise.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "installer/payload.h"

extern "C" char _end[];  // the end of the program's other data (linker-defined)

namespace {

constexpr std::uintptr_t kPage = 4096;

void writeAll(const unsigned char* data, std::size_t size) {
    if (std::fwrite(data, 1, size, stdout) != size || std::fflush(stdout) != 0)
        throw std::runtime_error("cannot write to standard output");
}

/// The permission field ("rw-p") of the mapping that holds the whole range
/// [first, last); throws when no single mapping of /proc/self/maps covers it.
std::string mappingPermissions(std::uintptr_t first, std::uintptr_t last) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        std::uintptr_t low = 0;
        std::uintptr_t high = 0;
        char dash = 0;
        std::string perms;
        fields >> std::hex >> low >> dash >> high >> perms;
        if (fields && low <= first && last <= high)
            return perms;
    }
    throw std::runtime_error("no mapping covers " + std::to_string(first) + ".." + std::to_string(last));
}

const unsigned char* archiveBegin() { return zuv::payloadData(); }
std::size_t archiveSize() { return zuv::payloadSize(); }

void check() {
    const auto begin = reinterpret_cast<std::uintptr_t>(archiveBegin());
    const auto end = begin + archiveSize();
    if (end <= begin)
        throw std::runtime_error("the archive is empty");
    if (begin % kPage != 0)
        throw std::runtime_error("the archive does not start on a page boundary");
    const std::uintptr_t pagesEnd = (end + kPage - 1) / kPage * kPage;
    if (mappingPermissions(begin, pagesEnd).substr(0, 3) != "r--")
        throw std::runtime_error("the archive pages are not read-only data");
    if (begin < reinterpret_cast<std::uintptr_t>(&_end))
        throw std::runtime_error("the archive lies before the end of other data");
    const auto digest = reinterpret_cast<std::uintptr_t>(zuv::payloadDigest());
    if (mappingPermissions(digest, digest + 32).substr(0, 2) != "r-")
        throw std::runtime_error("the digest is not read-only data");
    std::printf("size %zu\n", static_cast<std::size_t>(end - begin));
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::string mode = argc == 2 ? argv[1] : "";
        if (mode == "archive")
            writeAll(archiveBegin(), archiveSize());
        else if (mode == "digest")
            writeAll(zuv::payloadDigest(), 32);
        else if (mode == "check")
            check();
        else if (mode == "unpacked")
            std::printf("%llu\n", static_cast<unsigned long long>(zuv::payloadUnpackedSize()));
        else if (mode == "catalogues")
            std::printf("%llu %s\n", static_cast<unsigned long long>(zuv::payloadCatalogueSize()),
                        zuv::payloadCataloguePath());
        else
            throw std::invalid_argument("usage: payload_probe archive|digest|check|unpacked|catalogues");
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "payload_probe: %s\n", e.what());
        return 1;
    }
}
