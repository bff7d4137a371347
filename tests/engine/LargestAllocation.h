#pragma once
// The largest single heap block the current thread asks for while a watch
// lives, seen through the sanitizer's allocation hooks. Without a sanitizer
// nothing is seen: available() is false and the checks are skipped.
#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LARGEST_ALLOCATION_HOOKS 1
#endif
#endif
#if !defined(LARGEST_ALLOCATION_HOOKS) && defined(__SANITIZE_ADDRESS__)
#define LARGEST_ALLOCATION_HOOKS 1
#endif

#ifdef LARGEST_ALLOCATION_HOOKS
#include <sanitizer/allocator_interface.h>
#endif

class LargestAllocation {
public:
  LargestAllocation() {
    install();
    largest_ = 0;
    watching_ = true;
  }
  ~LargestAllocation() { watching_ = false; }
  LargestAllocation(const LargestAllocation &) = delete;
  LargestAllocation &operator=(const LargestAllocation &) = delete;

  static bool available() {
#ifdef LARGEST_ALLOCATION_HOOKS
    return true;
#else
    return false;
#endif
  }
  size_t bytes() const { return largest_; }

private:
  // Plain thread-locals: the hook runs inside malloc and must not allocate.
  static inline thread_local bool watching_ = false;
  static inline thread_local size_t largest_ = 0;

  static void onMalloc(const volatile void *, size_t size) {
    if (watching_ && size > largest_)
      largest_ = size;
  }
  static void onFree(const volatile void *) {}
  static void install() {
#ifdef LARGEST_ALLOCATION_HOOKS
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
    (void)installed;
#endif
  }
};
