#pragma once
// Scene objects are made and freed by the thousand in a match (a dealt card is some forty of
// them, and each goes when the card dies or the match ends). The general allocator keeps few
// freed blocks of their size at hand and trades the rest with its shared arenas, which costs
// more than the object's own set-up. So freed blocks of one size wait on a list of the thread
// that freed them and are handed out again from there.
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace ek {

// Under the address sanitizer every block goes back to the general allocator at once, so that a
// use after free is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define EK_BLOCK_POOL_KEEPS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define EK_BLOCK_POOL_KEEPS 0
#endif
#endif
#ifndef EK_BLOCK_POOL_KEEPS
#define EK_BLOCK_POOL_KEEPS 1
#endif

template <std::size_t Size>
class BlockPool {
 public:
  static void* take() {
    if (!EK_BLOCK_POOL_KEEPS || state() != kOpen) return ::operator new(Size);
    auto& blocks = list().blocks;
    if (blocks.empty()) return ::operator new(Size);
    void* p = blocks.back();
    blocks.pop_back();
    return p;
  }
  static void give(void* p) {
    // A thread that has not taken a block yet opens its list now; after the thread's list has
    // gone (objects freed late at the thread's or the program's end) blocks go straight back.
    if (EK_BLOCK_POOL_KEEPS && state() != kClosed) {
      auto& blocks = list().blocks;
      if (blocks.size() < kKept) {
        blocks.push_back(p);
        return;
      }
    }
    ::operator delete(p);
  }

 private:
  // At most this many freed blocks wait on a thread's list (a few full matches' worth).
  static constexpr std::size_t kKept = 16384;
  enum : unsigned char { kUnopened, kOpen, kClosed };
  struct List {
    std::vector<void*> blocks;
    List() { state() = kOpen; }
    ~List() {
      state() = kClosed;
      for (void* p : blocks) ::operator delete(p);
    }
  };
  // Trivially destructible, so it can still be read after the list has been destroyed.
  static unsigned char& state() {
    thread_local unsigned char s = kUnopened;
    return s;
  }
  static List& list() {
    thread_local List l;
    return l;
  }
};

/// An allocator for std::allocate_shared that takes single blocks from a BlockPool.
template <class T>
struct PooledAllocator {
  using value_type = T;
  PooledAllocator() = default;
  template <class U>
  PooledAllocator(const PooledAllocator<U>&) {}
  T* allocate(std::size_t n) {
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    if (n != 1) return static_cast<T*>(::operator new(n * sizeof(T)));
    return static_cast<T*>(BlockPool<sizeof(T)>::take());
  }
  void deallocate(T* p, std::size_t n) {
    if (n != 1)
      ::operator delete(p);
    else
      BlockPool<sizeof(T)>::give(p);
  }
  template <class U>
  friend bool operator==(const PooledAllocator&, const PooledAllocator<U>&) {
    return true;
  }
};

/// An allocator for the short lists a scene object keeps (its children, its behaviours). They
/// are made and freed with the object, a dozen times for every card, so lists of up to
/// kPooledElements elements take their blocks, rounded up to a power of two, from the pool of
/// that size; longer ones (a board holder's children) come from the general allocator.
template <class T>
struct PooledListAllocator {
  using value_type = T;
  static constexpr std::size_t kPooledElements = 16;
  PooledListAllocator() = default;
  template <class U>
  PooledListAllocator(const PooledListAllocator<U>&) {}
  T* allocate(std::size_t n) {
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    void* p;
    if (n <= 1)
      p = BlockPool<sizeof(T)>::take();
    else if (n <= 2)
      p = BlockPool<2 * sizeof(T)>::take();
    else if (n <= 4)
      p = BlockPool<4 * sizeof(T)>::take();
    else if (n <= 8)
      p = BlockPool<8 * sizeof(T)>::take();
    else if (n <= kPooledElements)
      p = BlockPool<kPooledElements * sizeof(T)>::take();
    else
      p = ::operator new(n * sizeof(T));
    return static_cast<T*>(p);
  }
  // A list hands back the count it asked for, so the block goes to the pool it came from.
  void deallocate(T* p, std::size_t n) {
    if (n <= 1)
      BlockPool<sizeof(T)>::give(p);
    else if (n <= 2)
      BlockPool<2 * sizeof(T)>::give(p);
    else if (n <= 4)
      BlockPool<4 * sizeof(T)>::give(p);
    else if (n <= 8)
      BlockPool<8 * sizeof(T)>::give(p);
    else if (n <= kPooledElements)
      BlockPool<kPooledElements * sizeof(T)>::give(p);
    else
      ::operator delete(p);
  }
  template <class U>
  friend bool operator==(const PooledListAllocator&, const PooledListAllocator<U>&) {
    return true;
  }
};

/// The list type of a scene object's children and behaviours.
template <class T>
using PooledList = std::vector<T, PooledListAllocator<T>>;

/// A new T held by a shared pointer, its block (with the count) from the pool of its size. Scene
/// objects and behaviours are made this way: they are made and freed by the dozen with every card.
template <class T, class... Args>
std::shared_ptr<T> makePooled(Args&&... args) {
  return std::allocate_shared<T>(PooledAllocator<T>{}, std::forward<Args>(args)...);
}

}  // namespace ek
