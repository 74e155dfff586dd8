#pragma once
// Base of everything in the scene that others may hold on to. An object can be
// destroyed while handles to it are still kept elsewhere; those handles then
// read empty instead of dangling.
#include <memory>

namespace engine {

class Object {
public:
  Object() : cell_(std::make_shared<Object*>(this)) {}
  // A copy is a new object with its own identity.
  Object(const Object&) : Object() {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() { *cell_ = nullptr; }

  /// True once the object has been destroyed (its memory may still be held
  /// until the end of the frame, but nothing should use it).
  bool IsDestroyed() const { return destroyed_; }

protected:
  /// Makes every handle to this object read empty from now on.
  void MarkDestroyed() {
    destroyed_ = true;
    *cell_ = nullptr;
  }

private:
  template <class T>
  friend class Handle;
  std::shared_ptr<Object*> cell_;
  // The same as the cell reading empty, kept here so that checks made for
  // every object of a frame do not reach into the cell's memory.
  bool destroyed_ = false;
};

/// A non-owning reference to an object that reads empty once the object is destroyed.
template <class T>
class Handle {
public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* object) {
    if (object != nullptr) cell_ = static_cast<const Object*>(object)->cell_;
  }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Handle(const Handle<U>& other) : Handle(static_cast<T*>(other.Get())) {}

  /// The object, or nullptr once it is destroyed.
  T* Get() const { return cell_ && *cell_ != nullptr ? static_cast<T*>(*cell_) : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Handle& other) const { return Get() == other.Get(); }
  bool operator==(const T* other) const { return Get() == other; }

private:
  std::shared_ptr<Object*> cell_;
};

}  // namespace engine
