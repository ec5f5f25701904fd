#pragma once
// Weak references to scene objects and behaviours. A reference to something that has been
// removed from the scene reads as null; dereferencing it throws MissingObject, which the
// engine catches at every entry point (update, touch handler, sequence step, remote call),
// logs, and ends that operation with, so a stale reference never crashes the game.
#include <memory>
#include <stdexcept>
#include <string>

namespace ek {

/// Thrown when a rule reaches through a reference to an object that is gone.
class MissingObject : public std::runtime_error {
 public:
  explicit MissingObject(const std::string& what) : std::runtime_error(what) {}
};

/// A non-owning reference; null once its target has been removed from the scene.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const std::shared_ptr<T>& p) : ptr_(p), raw_(p.get()) {}
  /// From a weak pointer and the target it was taken from (raw is what w pointed at).
  Ref(std::weak_ptr<T> w, T* raw) : ptr_(std::move(w)), raw_(raw) {}
  template <class U>
  Ref(const Ref<U>& other) : ptr_(other.weak()), raw_(other.rawTarget()) {}

  /// The target, or nullptr when it is gone or was never set. A scene and its references live
  /// on one thread, so a target that has not expired cannot go before the caller is done with
  /// it: reading the count is enough, no lock of the weak pointer (which costs two atomic
  /// updates and is paid by every slot and label read of every frame).
  T* get() const { return ptr_.expired() ? nullptr : raw_; }
  std::shared_ptr<T> lock() const { return ptr_.lock(); }
  explicit operator bool() const { return !ptr_.expired(); }
  /// The target; throws MissingObject when it is gone.
  T* operator->() const { return &deref(); }
  T& operator*() const { return deref(); }
  T& deref() const {
    T* p = get();
    if (!p)
      throw MissingObject("The object of type " + std::string(typeName()) +
                          " has been destroyed but you are still trying to access it.");
    return *p;
  }
  const std::weak_ptr<T>& weak() const { return ptr_; }
  /// The pointer as set, gone or not (for conversions between reference types).
  T* rawTarget() const { return raw_; }
  void reset() {
    ptr_.reset();
    raw_ = nullptr;
  }
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  static const char* typeName();
  std::weak_ptr<T> ptr_;
  T* raw_ = nullptr;
};

template <class T>
const char* Ref<T>::typeName() {
  return "object";
}

}  // namespace ek
