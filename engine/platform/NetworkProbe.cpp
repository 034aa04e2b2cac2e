#include "engine/platform/NetworkProbe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

// Reads at most sizeof(buf)-1 bytes of the file; the routing tables of a desktop are small.
// Returns the byte count, or -1 when the file cannot be read.
long ReadSmallFile(const char* dir, const char* name, char* buf, std::size_t size) {
    char path[512];
    if (std::snprintf(path, sizeof path, "%s/%s", dir, name) >= static_cast<int>(sizeof path)) return -1;
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    std::size_t n = 0;
    while (n + 1 < size) {
        ssize_t r = ::read(fd, buf + n, size - 1 - n);
        if (r <= 0) break;
        n += static_cast<std::size_t>(r);
    }
    ::close(fd);
    buf[n] = '\0';
    return static_cast<long>(n);
}

// Calls `line` for each line after the first `skipHeader` lines; stops when it returns true.
template <class F>
bool AnyLine(char* text, int skipHeader, F&& line) {
    char* save = nullptr;
    int index = 0;
    for (char* l = strtok_r(text, "\n", &save); l; l = strtok_r(nullptr, "\n", &save), ++index)
        if (index >= skipHeader && line(l)) return true;
    return false;
}

constexpr unsigned kRouteUp = 0x1;

// /proc/net/route: "Iface Destination Gateway Flags ..." in hex, one route a line.
bool Ipv4Default(char* text) {
    return AnyLine(text, 1, [](char* l) {
        char iface[64];
        unsigned dest = 1, gateway = 0, flags = 0;
        if (std::sscanf(l, "%63s %x %x %x", iface, &dest, &gateway, &flags) != 4) return false;
        return dest == 0 && (flags & kRouteUp) && std::strcmp(iface, "lo") != 0;
    });
}

// /proc/net/ipv6_route: "dest destlen src srclen next metric refcnt use flags iface".
bool Ipv6Default(char* text) {
    return AnyLine(text, 0, [](char* l) {
        char dest[40], destLen[8], src[40], srcLen[8], next[40], iface[64];
        unsigned metric = 0, refs = 0, use = 0, flags = 0;
        if (std::sscanf(l, "%39s %7s %39s %7s %39s %x %x %x %x %63s", dest, destLen, src, srcLen, next, &metric,
                        &refs, &use, &flags, iface) != 10)
            return false;
        bool anyDest = std::strcmp(destLen, "00") == 0 && std::strspn(dest, "0") == std::strlen(dest);
        // Unreachable routes (RTF_REJECT) are the kernel's way of saying there is none.
        constexpr unsigned kReject = 0x0200;
        return anyDest && (flags & kRouteUp) && !(flags & kReject) && std::strcmp(iface, "lo") != 0;
    });
}

}  // namespace

bool SystemHasDefaultRoute(const char* procDir) {
    static thread_local char buf[16384];
    if (ReadSmallFile(procDir, "net/route", buf, sizeof buf) > 0 && Ipv4Default(buf)) return true;
    if (ReadSmallFile(procDir, "net/ipv6_route", buf, sizeof buf) > 0 && Ipv6Default(buf)) return true;
    return false;
}

}  // namespace engine
