#pragma once
// Callbacks with an identity. A callback bound to an object's method compares
// equal to every other callback bound to the same object and method, so lists
// of subscribers can remove "the last entry with the same target and method"
// exactly. A lambda gets an identity of its own, shared by its copies.
#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace engine {

/// What makes two callbacks "the same": target object, method type and method.
struct CallbackId {
  const void* target = nullptr;
  const std::type_info* methodType = nullptr;
  std::array<unsigned char, 16> method{};

  bool operator==(const CallbackId& other) const {
    return target == other.target && method == other.method &&
           (methodType == other.methodType ||
            (methodType != nullptr && other.methodType != nullptr && *methodType == *other.methodType));
  }
};

namespace detail {
inline unsigned long long NextLambdaId() {
  static std::atomic<unsigned long long> next{1};
  return next++;
}
template <class P>
std::array<unsigned char, 16> PointerBytes(P pointer) {
  static_assert(sizeof(P) <= 16, "method pointer larger than expected");
  std::array<unsigned char, 16> bytes{};
  std::memcpy(bytes.data(), &pointer, sizeof(P));
  return bytes;
}
}  // namespace detail

template <class... Args>
class Callback {
public:
  Callback() = default;

  /// Bound to `target`'s `method`; `target` must outlive every call.
  template <class T>
  Callback(T* target, void (T::*method)(Args...))
      : fn_([target, method](Args... args) { (target->*method)(std::forward<Args>(args)...); }) {
    id_.target = target;
    id_.methodType = &typeid(method);
    id_.method = detail::PointerBytes(method);
  }

  template <class T>
  Callback(const T* target, void (T::*method)(Args...) const)
      : fn_([target, method](Args... args) { (target->*method)(std::forward<Args>(args)...); }) {
    id_.target = target;
    id_.methodType = &typeid(method);
    id_.method = detail::PointerBytes(method);
  }

  /// A free or static function; its identity is the function.
  Callback(void (*function)(Args...)) : fn_(function) {
    id_.methodType = &typeid(function);
    id_.method = detail::PointerBytes(function);
  }

  /// Any other callable. Each construction is a new identity; copies share it.
  template <class F>
    requires(!std::is_same_v<std::decay_t<F>, Callback> && !std::is_pointer_v<std::decay_t<F>> &&
             std::is_invocable_v<F&, Args...>)
  Callback(F&& callable) : fn_(std::forward<F>(callable)) {
    id_.methodType = &typeid(std::decay_t<F>);
    id_.method = detail::PointerBytes(detail::NextLambdaId());
  }

  /// A callable that stands for `target`: its identity is `target` plus `tag`
  /// (any pointer-sized value naming the role, e.g. a member pointer).
  template <class F, class Tag>
  static Callback Bound(const void* target, Tag tag, F&& callable) {
    Callback cb;
    cb.fn_ = std::forward<F>(callable);
    cb.id_.target = target;
    cb.id_.methodType = &typeid(Tag);
    cb.id_.method = detail::PointerBytes(tag);
    return cb;
  }

  explicit operator bool() const { return static_cast<bool>(fn_); }
  void operator()(Args... args) const { fn_(std::forward<Args>(args)...); }

  bool SameAs(const Callback& other) const { return id_ == other.id_; }
  const CallbackId& Id() const { return id_; }
  const void* Target() const { return id_.target; }

private:
  std::function<void(Args...)> fn_;
  CallbackId id_;
};

/// Removes the last entry of `list` that is the same callback as `callback`.
/// Returns whether one was removed.
template <class List, class Cb>
bool RemoveLastSame(List& list, const Cb& callback) {
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (it->SameAs(callback)) {
      list.erase(std::next(it).base());
      return true;
    }
  }
  return false;
}

}  // namespace engine
