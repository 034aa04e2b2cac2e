#pragma once

namespace engine {

/// Whether the system has a route out: a default route (IPv4 or IPv6) through an interface
/// other than loopback. Nothing is sent; the kernel's routing tables are read from `procDir`
/// ("/proc" on Linux; tests pass a folder of their own). No heap allocation.
bool SystemHasDefaultRoute(const char* procDir = "/proc");

}  // namespace engine
