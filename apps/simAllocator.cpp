// The allocator's settings for the simulator (linked only when jemalloc is). A match makes and
// frees some fifteen thousand blocks, most of them a card's objects in a few sizes; with the
// default per-thread caches a third of those frees overflow into the shared arenas and come
// back through a lock. Caches deep enough for a whole match's cards, and cleaned up rarely,
// keep nearly every block on its thread: about 6 % fewer instructions a match and 13-16 % more
// matches a second on one core, for a few megabytes a thread. MALLOC_CONF still overrides.
extern "C" {
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): the name jemalloc reads
const char* malloc_conf =
    "tcache_gc_incr_bytes:16777216,tcache_nslots_small_max:4096,tcache_nslots_small_min:1000";
}
