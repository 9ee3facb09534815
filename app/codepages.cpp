#include "codepages.h"

#include <cstring>
#include <system_error>
#include <vector>

#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#ifndef MADV_POPULATE_READ
#define MADV_POPULATE_READ 22
#endif

namespace {

struct CodeRange
{
    char *start;
    size_t length;
};

// The widgets and the drawing: what the set dialog and the main window go through first. The
// core library is mostly behind the program already when the first window is made, and mapping
// more than these two made the start slower.
bool isMapped(const char *fileName)
{
    return std::strstr(fileName, "/libQt6Widgets.so") || std::strstr(fileName, "/libQt6Gui.so");
}

int collectCode(dl_phdr_info *info, size_t, void *data)
{
    if (!info->dlpi_name || !isMapped(info->dlpi_name))
        return 0;
    const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
    auto &ranges = *static_cast<std::vector<CodeRange> *>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr) &header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD || !(header.p_flags & PF_X))
            continue;
        const uintptr_t from = (info->dlpi_addr + header.p_vaddr) & ~(page - 1);
        const uintptr_t to =
            (info->dlpi_addr + header.p_vaddr + header.p_memsz + page - 1) & ~(page - 1);
        ranges.push_back({reinterpret_cast<char *>(from), size_t(to - from)});
    }
    return 0;
}

// Whether nearly all of the range is in the system's file cache already.
bool heldInMemory(const CodeRange &range)
{
    const auto page = size_t(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> resident((range.length + page - 1) / page);
    if (mincore(range.start, range.length, resident.data()) != 0)
        return false;
    size_t held = 0;
    for (unsigned char flags : resident)
        held += flags & 1;
    return held * 10 >= resident.size() * 9;
}

void mapCode()
{
    // Collected first and mapped after: the loader's lock, which the walk holds, is wanted by
    // the start's own loading of plugins.
    std::vector<CodeRange> ranges;
    dl_iterate_phdr(collectCode, &ranges);
    for (const CodeRange &range : ranges) {
        // A kernel without the request (before 5.14) refuses it, and nothing happens.
        if (heldInMemory(range))
            madvise(range.start, range.length, MADV_POPULATE_READ);
    }
}

} // namespace

ToolkitCodeMapping::ToolkitCodeMapping()
{
    try {
        m_thread = std::thread(mapCode);
    } catch (const std::system_error &) {
        // No thread to spare: the pages are mapped as the program reaches them.
    }
}

ToolkitCodeMapping::~ToolkitCodeMapping()
{
    if (m_thread.joinable())
        m_thread.join();
}
